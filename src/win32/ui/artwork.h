#pragma once

#include <windows.h>

#include <string_view>

namespace kelvado::win32 {

// The program's pictures, embedded from resources/icons/ as icon resources named after
// core's names ("tray-idle" is TRAY_IDLE). Each is drawn at the requested size from the
// nearest size the icon holds.
HICON LoadPicture(std::string_view name, int size);

}  // namespace kelvado::win32

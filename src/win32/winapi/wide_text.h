#pragma once

#include <string>
#include <string_view>

namespace kelvado::win32 {

// Text is UTF-8 inside the program and UTF-16 at the Windows API ("W" functions); these
// convert at that boundary. Invalid sequences become U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace kelvado::win32

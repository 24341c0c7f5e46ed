/*
 * Loads the program's pictures as icon resources from its own module at a requested size. The
 * resource name comes from the picture name by upper-casing each byte and turning each hyphen into
 * an underscore.
 */
#include "ui/artwork.h"

#include <cctype>
#include <string>

#include "ui/wnd.h"

namespace kelvado::win32 {

namespace {

std::wstring ResourceName(std::string_view picture) {
  std::wstring name;
  for (char c : picture) {
    name += c == '-' ? L'_' : static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

}  // namespace

HICON LoadPicture(std::string_view name, int size) {
  return static_cast<HICON>(LoadImageW(ProgramInstance(), ResourceName(name).c_str(), IMAGE_ICON,
                                       size, size, LR_DEFAULTCOLOR));
}

}  // namespace kelvado::win32

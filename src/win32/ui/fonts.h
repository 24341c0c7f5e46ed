#pragma once

#include <windows.h>

#include "settings/form_description.h"
#include "settings/form_window.h"

namespace kelvado::win32 {

// A font the program made; deleted with the object.
class FontHandle {
 public:
  FontHandle() = default;
  explicit FontHandle(HFONT font) : font_(font) {}
  ~FontHandle() { reset(); }
  FontHandle(FontHandle&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  FontHandle& operator=(FontHandle&& other) noexcept;
  FontHandle(const FontHandle&) = delete;
  FontHandle& operator=(const FontHandle&) = delete;

  HFONT get() const { return font_; }
  void reset();

 private:
  HFONT font_ = nullptr;
};

// A described font at `ppi`: its pixel height at 96 ppi, scaled.
FontHandle DescribedFont(const FontDescription& font, int ppi);
// A window font from the settings file at `ppi`, in the character set of `described`; a size
// that is not positive keeps the described font's.
FontHandle WindowFont(const FormFont& font, const FontDescription& described, int ppi);

}  // namespace kelvado::win32

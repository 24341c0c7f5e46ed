/*
 * Creates GDI fonts for described fonts and for window fonts from the settings file, and owns each
 * one through FontHandle, which deletes its font when reset or destroyed and hands ownership over
 * on a move. Both public makers fill a FontShape with a pixel height and styles and pass it to
 * Make, which builds a LOGFONTW in the requested character set.
 */
#include "ui/fonts.h"

#include <cstdlib>

#include "settings/form_layout.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

struct FontShape {
  int pixels = 0;
  bool bold = false, italic = false, underline = false, strikeOut = false;
};

FontHandle Make(const std::string& face, bool cyrillic, const FontShape& shape) {
  LOGFONTW font = {};
  // A negative height asks for the character height in pixels rather than the cell height.
  font.lfHeight = -shape.pixels;
  font.lfWeight = shape.bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = shape.italic;
  font.lfUnderline = shape.underline;
  font.lfStrikeOut = shape.strikeOut;
  // Cyrillic fonts ask for the Russian character set; every other font leaves the choice to the
  // system.
  font.lfCharSet = cyrillic ? RUSSIAN_CHARSET : DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  // At most LF_FACESIZE - 1 characters are copied into the zeroed array, so a long face name is
  // cut off and still terminated.
  wcsncpy(font.lfFaceName, Widen(face).c_str(), LF_FACESIZE - 1);
  return FontHandle(CreateFontIndirectW(&font));
}

}  // namespace

FontHandle& FontHandle::operator=(FontHandle&& other) noexcept {
  // Without this check, a self-move would delete the font it then keeps.
  if (this != &other) {
    reset();
    font_ = other.font_;
    other.font_ = nullptr;
  }
  return *this;
}

void FontHandle::reset() {
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

FontHandle DescribedFont(const FontDescription& described, int ppi) {
  FontShape shape;
  // Only the magnitude of the described height counts, scaled from 96 ppi to the screen's.
  shape.pixels = ScaleToScreen(std::abs(described.heightPx), ppi);
  shape.bold = described.bold;
  return Make(described.face, described.cyrillic, shape);
}

FontHandle WindowFont(const FormFont& font, const FontDescription& described, int ppi) {
  FontShape shape;
  // A positive size is in points; zero or less falls back to the described font's height.
  shape.pixels = font.size > 0 ? PointsToPixels(font.size, ppi)
                               : ScaleToScreen(std::abs(described.heightPx), ppi);
  shape.bold = font.bold;
  shape.italic = font.italic;
  shape.underline = font.underline;
  shape.strikeOut = font.strikeOut;
  return Make(font.name, described.cyrillic, shape);
}

}  // namespace kelvado::win32

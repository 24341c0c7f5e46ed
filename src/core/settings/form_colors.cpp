/*
 * Converts form colors and fonts to and from their settings text. Colors go through one name table
 * in both directions: output falls back to hex text and input falls back to StrToInt. ColorShown
 * sorts a raw value into a system color index, an RGB triple or neither. A font is written as
 * name, color, style letters and size between commas, and both directions take the style letters
 * from one shared letter-to-flag table.
 */
#include "settings/form_colors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "common/integer_text.h"

namespace kelvado {

namespace {

// Searched in order both ways: ColorToString takes the first entry whose value matches, and
// StringToColor takes the first whose name matches, ignoring case.
constexpr std::array kColorIdents = {
    ColorIdent{"clBlack", StandardColor(0, 0, 0)},
    ColorIdent{"clMaroon", StandardColor(128, 0, 0)},
    ColorIdent{"clGreen", StandardColor(0, 128, 0)},
    ColorIdent{"clOlive", StandardColor(128, 128, 0)},
    ColorIdent{"clNavy", StandardColor(0, 0, 128)},
    ColorIdent{"clPurple", StandardColor(128, 0, 128)},
    ColorIdent{"clTeal", StandardColor(0, 128, 128)},
    ColorIdent{"clGray", StandardColor(128, 128, 128)},
    ColorIdent{"clSilver", StandardColor(192, 192, 192)},
    ColorIdent{"clRed", StandardColor(255, 0, 0)},
    ColorIdent{"clLime", StandardColor(0, 255, 0)},
    ColorIdent{"clYellow", StandardColor(255, 255, 0)},
    ColorIdent{"clBlue", StandardColor(0, 0, 255)},
    ColorIdent{"clFuchsia", StandardColor(255, 0, 255)},
    ColorIdent{"clAqua", StandardColor(0, 255, 255)},
    ColorIdent{"clWhite", StandardColor(255, 255, 255)},
    ColorIdent{"clScrollBar", SystemColor(0)},
    ColorIdent{"clBackground", SystemColor(1)},
    ColorIdent{"clActiveCaption", SystemColor(2)},
    ColorIdent{"clInactiveCaption", SystemColor(3)},
    ColorIdent{"clMenu", SystemColor(4)},
    ColorIdent{"clWindow", SystemColor(5)},
    ColorIdent{"clWindowFrame", SystemColor(6)},
    ColorIdent{"clMenuText", SystemColor(7)},
    ColorIdent{"clWindowText", SystemColor(8)},
    ColorIdent{"clCaptionText", SystemColor(9)},
    ColorIdent{"clActiveBorder", SystemColor(10)},
    ColorIdent{"clInactiveBorder", SystemColor(11)},
    ColorIdent{"clAppWorkSpace", SystemColor(12)},
    ColorIdent{"clHighlight", SystemColor(13)},
    ColorIdent{"clHighlightText", SystemColor(14)},
    ColorIdent{"clBtnFace", SystemColor(15)},
    ColorIdent{"clBtnShadow", SystemColor(16)},
    ColorIdent{"clGrayText", SystemColor(17)},
    ColorIdent{"clBtnText", SystemColor(18)},
    ColorIdent{"clInactiveCaptionText", SystemColor(19)},
    ColorIdent{"clBtnHighlight", SystemColor(20)},
    ColorIdent{"cl3DDkShadow", SystemColor(21)},
    ColorIdent{"cl3DLight", SystemColor(22)},
    ColorIdent{"clInfoText", SystemColor(23)},
    ColorIdent{"clInfoBk", SystemColor(24)},
    ColorIdent{"clNone", kClNone},
};

struct FontStyle {
  char letter;
  bool FormFont::*flag;
};
// The order here fixes the order of the letters written, so bold with underline gives "BU".
// Reading tests each letter on its own and case-sensitively, so the order in the text does not
// matter.
constexpr FontStyle kFontStyles[] = {{'B', &FormFont::bold},
                                     {'I', &FormFont::italic},
                                     {'U', &FormFont::underline},
                                     {'S', &FormFont::strikeOut}};

// The text's fields between commas; fields past the last comma are empty.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // "a,,b" gives "a", "" and "b"; an empty text gives one empty field.
  for (size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1) {
    fields.push_back(text.substr(start, comma - start));
  }
  fields.push_back(text.substr(start));
  return fields;
}

// A size field holding only blanks, digits and "-" converts with its blanks removed; any
// other field, or one that still does not convert, gives 0.
int32_t FontSize(std::string_view field) {
  std::string digits;
  for (char c : field) {
    // Blanks and control bytes are dropped. Bytes above 0x7F compare as unsigned here, so they go
    // on to the digit test and give 0.
    if (static_cast<unsigned char>(c) <= ' ') continue;
    if ((c < '0' || c > '9') && c != '-') return 0;
    digits += c;
  }
  return ParseInteger(digits).value_or(0);
}

}  // namespace

ShownColor ColorShown(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  ShownColor shown;
  // A set top bit names a system color only when bits 8 to 30 are clear and the low byte is below
  // kSystemColorCount, as in 0x80000005. Any other value with that bit set is left unclassified.
  if (bits & 0x80000000u) {
    const auto index = static_cast<int>(bits & 0xFFu);
    if ((bits & 0x7FFFFF00u) == 0 && index < kSystemColorCount) {
      shown.kind = ShownColor::Kind::System;
      shown.systemIndex = index;
    }
    return shown;
  }
  if (value == kClNone || (bits & 0xFF000000u) != 0) return shown;
  shown.kind = ShownColor::Kind::Standard;
  // The low byte is red, then come green and blue, so 0x00FF8000 gives red 0, green 128 and blue
  // 255.
  shown.red = static_cast<uint8_t>(bits & 0xFFu);
  shown.green = static_cast<uint8_t>(bits >> 8 & 0xFFu);
  shown.blue = static_cast<uint8_t>(bits >> 16 & 0xFFu);
  return shown;
}

std::span<const ColorIdent> ColorIdents() {
  return kColorIdents;
}

std::string ColorToString(int32_t color) {
  for (const ColorIdent& ident : kColorIdents) {
    if (ident.value == color) return std::string(ident.name);
  }
  char text[16];
  // Writes "$" and then eight lowercase hex digits of the 32-bit pattern; an unnamed 0x00ABCDEF
  // gives "$00abcdef".
  std::snprintf(text, sizeof text, "$%.8x", static_cast<uint32_t>(color));
  return text;
}

int32_t StringToColor(std::string_view text) {
  for (const ColorIdent& ident : kColorIdents) {
    if (EqualsIgnoringCase(ident.name, text)) return ident.value;
  }
  return StrToInt(text);
}

std::string FontToString(const FormFont& font) {
  std::string letters;
  for (const FontStyle& style : kFontStyles) {
    if (font.*style.flag) letters += style.letter;
  }
  // "N" marks a font with no style, and reading it back sets no flag because it is none of the
  // style letters.
  if (letters.empty()) letters = "N";
  return font.name + "," + ColorToString(font.color) + "," + letters + "," +
         std::to_string(font.size);
}

void StringToFont(std::string_view text, FormFont& font) {
  std::vector<std::string_view> fields = SplitAtCommas(text);
  // Missing fields are padded as empty views so that fields 1 to 3 can be indexed. Fields after
  // the fourth are ignored, and a comma inside the name shifts every later field.
  fields.resize(std::max<size_t>(fields.size(), 4));
  font.name = std::string(fields[0]);
  font.color = StringToColor(fields[1]);
  for (const FontStyle& style : kFontStyles) {
    font.*style.flag = fields[2].find(style.letter) != std::string_view::npos;
  }
  font.size = FontSize(fields[3]);
}

}  // namespace kelvado

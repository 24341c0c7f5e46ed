/*
 * Checks the conversions between colour values and their text, and between fonts and their
 * comma-separated text, including what each reader does with malformed input. Colours go both ways
 * through ColorToString and StringToColor, and ColorShown sorts a value into standard, system or
 * nothing.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/error.h"
#include "settings/form_colors.h"

namespace kelvado {
namespace {

TEST(FormColors, ColorsAreWrittenAsIdentifiersOrEightHexDigits) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {
      {0x000000, "clBlack"},
      {0x000080, "clMaroon"},
      {0x800000, "clNavy"},
      {0xC0C0C0, "clSilver"},
      {0xFFFFFF, "clWhite"},
      {static_cast<int32_t>(0x80000000), "clScrollBar"},
      {static_cast<int32_t>(0x8000000F), "clBtnFace"},
      {static_cast<int32_t>(0x80000015), "cl3DDkShadow"},
      {static_cast<int32_t>(0x80000018), "clInfoBk"},
      {0x1FFFFFFF, "clNone"},
      {0xE4E4E4, "$00e4e4e4"},
      {static_cast<int32_t>(0x80000019), "$80000019"},
      {-2, "$fffffffe"},
  };
  // Each case checks both directions, so a text that reads back to a different value also fails.
  // Values with no identifier come out as '$' and eight lowercase hex digits; for example, -2
  // gives $fffffffe.
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToString(c.value), c.text);
    EXPECT_EQ(StringToColor(c.text), c.value) << c.text;
  }
}

TEST(FormColors, EveryIdentifierHasItsOwnValue) {
  std::set<int32_t> values;
  for (const ColorIdent& ident : ColorIdents()) {
    values.insert(ident.value);
    EXPECT_EQ(ColorToString(ident.value), ident.name);
  }
  // The table holds 16 + 25 + 1 entries. The set check below proves no two share a value, so the
  // reverse lookup in ColorToString can never pick between two names.
  EXPECT_EQ(ColorIdents().size(), 16u + 25u + 1u);
  EXPECT_EQ(values.size(), ColorIdents().size());
}

TEST(FormColors, ReadsIdentifiersIgnoringCaseAndIntegersOtherwise) {
  EXPECT_EQ(StringToColor("CLRED"), 0x0000FF);
  EXPECT_EQ(StringToColor("clbtnface"), kClBtnFace);
  EXPECT_EQ(StringToColor("255"), 255);
  EXPECT_EQ(StringToColor("$FF"), 255);
  EXPECT_EQ(StringToColor("-1"), -1);
  // Leading or trailing blanks are not trimmed, and the empty text fails like any other
  // non-number; the message quotes the text exactly as given.
  for (const char* text : {"xyz", "", " clRed", "clRed "}) {
    try {
      StringToColor(text);
      ADD_FAILURE() << text;
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(FormColors, ShowStandardAndSystemColoursAndNothingElse) {
  const ShownColor maroon = ColorShown(StringToColor("clMaroon"));
  EXPECT_EQ(maroon.kind, ShownColor::Kind::Standard);
  EXPECT_EQ(maroon.red, 128);
  EXPECT_EQ(maroon.green, 0);
  const ShownColor face = ColorShown(kClBtnFace);
  EXPECT_EQ(face.kind, ShownColor::Kind::System);
  EXPECT_EQ(face.systemIndex, 15);
  EXPECT_EQ(ColorShown(StringToColor("clInfoBk")).systemIndex, 24);
  // Four values show nothing: clNone, the system index one past clInfoBk, the system index 256,
  // and a value with a bit set above the low 24 bits.
  for (int32_t nothing :
       {kClNone, SystemColor(25), static_cast<int32_t>(0x80000100u), 0x01000000}) {
    EXPECT_EQ(ColorShown(nothing).kind, ShownColor::Kind::Nothing) << nothing;
  }
}

TEST(FormFonts, WritesFaceColourStylesAndSize) {
  EXPECT_EQ(FontToString({"Arial", kClWindowText, false, false, false, false, 8}),
            "Arial,clWindowText,N,8");
  EXPECT_EQ(FontToString({"Courier New", 0xE4E4E4, true, true, true, true, -12}),
            "Courier New,$00e4e4e4,BIUS,-12");
  EXPECT_EQ(FontToString({"Tahoma", 0, false, true, false, true, 10}), "Tahoma,clBlack,IS,10");
}

TEST(FormFonts, ReadsFieldsSplitAtCommasOnly) {
  const FormFont before{"Arial", kClWindowText, true, true, true, true, 8};
  struct Case {
    const char* text;
    FormFont font;
  } cases[] = {
      {"Times New Roman,clMaroon,BU,12", {"Times New Roman", 0x80, true, false, true, false, 12}},
      {"Tahoma,$00e4e4e4,xSzIq, 1 4", {"Tahoma", 0xE4E4E4, false, true, false, true, 14}},
      {"Tahoma,0,bius,10", {"Tahoma", 0, false, false, false, false, 10}},
      {"Tahoma,0,N,-3", {"Tahoma", 0, false, false, false, false, -3}},
      {"Tahoma,0,N,abc", {"Tahoma", 0, false, false, false, false, 0}},
      {"Tahoma,0,N,1-2", {"Tahoma", 0, false, false, false, false, 0}},
      {"Tahoma,0,N,+5", {"Tahoma", 0, false, false, false, false, 0}},
      {"Tahoma,0,N,", {"Tahoma", 0, false, false, false, false, 0}},
      {"Tahoma,0", {"Tahoma", 0, false, false, false, false, 0}},
      {"Tahoma,0,B,9,extra", {"Tahoma", 0, true, false, false, false, 9}},
  };
  // Style letters count only in upper case, anywhere in the field, so "bius" sets nothing and
  // "xSzIq" sets italic and strike-out. The size drops blanks (" 1 4" gives 14), but any sign
  // other than a leading minus, any other non-digit, or a missing field gives 0. Fields past the
  // fourth are ignored.
  for (const Case& c : cases) {
    FormFont font = before;
    StringToFont(c.text, font);
    EXPECT_EQ(font, c.font) << c.text;
  }
}

TEST(FormFonts, BadColourRaisesWithTheFaceNameTaken) {
  const FormFont before{"Arial", kClWindowText, true, false, false, false, 8};
  FormFont font = before;
  try {
    // With only a face name the colour field is empty. So the read throws after the name is
    // stored, and before the styles and size are touched.
    StringToFont("Courier New", font);
    FAIL();
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
  FormFont expected = before;
  expected.name = "Courier New";
  EXPECT_EQ(font, expected);
}

}  // namespace
}  // namespace kelvado

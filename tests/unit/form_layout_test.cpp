/*
 * Checks the layout helpers. It covers integer scaling that rounds half away from zero, widget
 * placement scaled from a 96 pixels-per-inch design, and which widgets take focus and how. It also
 * covers the tab order walk through group boxes, and form fonts written as the settings file keeps
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialog_descriptions.h"
#include "settings/form_colors.h"
#include "settings/form_layout.h"

namespace kelvado {
namespace {

TEST(FormLayout, ScalesAsWindowsMulDivRoundingHalfAwayFromZero) {
  // The exact quotient of the product is rounded: 11*120/96 is 13.75, giving 14. Likewise -3*5/2
  // is -7.5 and gives -8, not -7.
  EXPECT_EQ(MulDiv(11, 120, 96), 14);  // 13.75
  EXPECT_EQ(MulDiv(3, 5, 2), 8);       // 7.5
  EXPECT_EQ(MulDiv(-3, 5, 2), -8);
  EXPECT_EQ(ScaleToScreen(473, 96), 473);
  EXPECT_EQ(ScaleToScreen(473, 144), 710);  // 709.5
  // The ratio is 72 points per inch: 8*96/72 is 10.67, which rounds to 11.
  EXPECT_EQ(PointsToPixels(8, 96), 11);     // 10.67
  EXPECT_EQ(PointsToPixels(8, 120), 13);    // 13.33
}

// DsGroup3 ends where DsGroup1 begins; scaling corners keeps them flush at every scale,
// where scaling sizes would open gaps or overlaps.
TEST(FormLayout, NeighboursStayFlushAtEveryScale) {
  const FormDescription& form = SettingsForm();
  for (int ppi : {96, 120, 125, 144, 168, 192}) {
    SCOPED_TRACE(ppi);
    const WindowRect upper = ScaledPlace(*form.find("DsGroup3"), ppi);
    const WindowRect lower = ScaledPlace(*form.find("DsGroup1"), ppi);
    EXPECT_EQ(upper.bottom, lower.top);
    EXPECT_EQ(upper.left, lower.left);
    EXPECT_EQ(upper.right, lower.right);
  }
  // btSave at 120 ppi: its left edge 4 scales to 5. Its right edge is the scaled corner 4+465, not
  // the scaled width added to the scaled left.
  const WindowRect save = ScaledPlace(*form.find("btSave"), 120);
  EXPECT_EQ(save.left, 5);
  EXPECT_EQ(save.right, ScaleToScreen(4 + 465, 120));
}

TEST(FormLayout, AWidgetWithoutASizeGetsNone) {
  const WindowRect label = ScaledPlace(*SettingsForm().find("Label5"), 144);
  EXPECT_EQ(label.left, 168);
  EXPECT_EQ(label.top, 60);
  // Label5 has no size, so both corners scale from the same point: 112,40 at 96 ppi lands on
  // 168,60 at 144.
  EXPECT_EQ(label.right, label.left);
  EXPECT_EQ(label.bottom, label.top);
}

TEST(FormLayout, FocusFollowsTabStopsAndKinds) {
  const FormDescription& form = SettingsForm();
  const struct {
    const char* widget;
    FocusTaking taking;
  } cases[] = {
      {"btSave", FocusTaking::TabAndClick},  {"cbAdress", FocusTaking::TabAndClick},
      {"seAuto", FocusTaking::TabAndClick},  {"rgDTR", FocusTaking::WhileSelected},
      {"chkBit1", FocusTaking::Click},       {"chMixer", FocusTaking::Click},
      {"sbMixerRecive", FocusTaking::Never}, {"Label8", FocusTaking::Never},
      {"DsGroup4", FocusTaking::Never},      {"Shape1", FocusTaking::Never},
  };
  for (const auto& c : cases) EXPECT_EQ(FocusTakingOf(*form.find(c.widget)), c.taking) << c.widget;
}

std::vector<std::string> Names(const std::vector<const WidgetDescription*>& chain) {
  std::vector<std::string> names;
  for (const WidgetDescription* widget : chain) names.push_back(widget->name);
  return names;
}

TEST(FormLayout, TabOrderVisitsGroupsInTheirPlaceWithTheirControls) {
  // Each group box comes at its own place among its siblings, followed at once by its own controls
  // in their tab order, before the next sibling.
  EXPECT_EQ(Names(TabOrder(SettingsForm())),
            (std::vector<std::string>{
                "DsGroup2", "chkBit1", "chkBit2",  "chkBit3",      "chkBit4",    "chkBit5",
                "chkBit6",  "chkBit7", "chkBit8",  "cbAdress",     "DsGroup3",   "cbSerialNum",
                "rgDTR",    "rgRTS",   "DsGroup1", "rgSerial",     "rgParallel", "cbInv",
                "DsGroup4", "chAuto",  "sePorog",  "seBegin",      "seEnd",      "DsGroup5",
                "chMixer",  "btSave",  "DsGroup6", "chAutoRepeat", "seAuto",     "chConfRecord"}));
  EXPECT_EQ(Names(TabOrder(ConfirmDialog())), (std::vector<std::string>{"BitBtn1", "BitBtn2"}));
}

TEST(FormLayout, DescribedFontsAsTheSettingsFileKeepsThem) {
  EXPECT_EQ(FontToString(DescribedFormFont(SettingsForm().font)), "Arial,clWindowText,N,8");
  EXPECT_EQ(FontToString(DescribedFormFont(AboutDialog().find("RxLabel1")->font)),
            "Courier New,clWindowText,B,12");
}

}  // namespace
}  // namespace kelvado

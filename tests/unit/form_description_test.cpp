/*
 * Checks the form and dialog descriptions against the settings records they serve. Every widget
 * must fit inside its parent, and every setting control must have a widget of the matching kind.
 * The settings form must have exactly the expected tab stops, with tab orders unique among
 * siblings, and the dialog buttons must carry their modal results.
 */
#include <gtest/gtest.h>

#include <set>

#include "dialogs/dialog_descriptions.h"
#include "settings/form_description.h"
#include "settings/settings_record.h"
#include "station/station_form.h"
#include "station/station_settings.h"

namespace kelvado {
namespace {

// Every widget lies inside its parent, and every parent exists.
void ExpectContained(const FormDescription& form) {
  // A widget with no parent is measured against the form's client area. A parent must be a group
  // box and only its size is used, so a child's left and top count from the group's corner.
  for (const WidgetDescription& w : form.widgets) {
    int width = form.clientWidth, height = form.clientHeight;
    if (!w.parent.empty()) {
      const WidgetDescription* parent = form.find(w.parent);
      ASSERT_TRUE(parent) << w.name;
      EXPECT_EQ(parent->kind, WidgetKind::GroupBox) << w.name;
      width = parent->width;
      height = parent->height;
    }
    EXPECT_GE(w.left, 0) << form.name << "." << w.name;
    EXPECT_GE(w.top, 0) << form.name << "." << w.name;
    EXPECT_LE(w.left + w.width, width) << form.name << "." << w.name;
    EXPECT_LE(w.top + w.height, height) << form.name << "." << w.name;
  }
}

TEST(FormDescriptions, WidgetsLieInsideTheirParents) {
  ExpectContained(SettingsForm());
  ExpectContained(AboutDialog());
  ExpectContained(ConfirmDialog());
  ExpectContained(StationForm());
}

// `lists_fixed`: the lists offer the values the window describes (the station's are filled
// from the system or the settings).
void ExpectWidgetsFor(const std::vector<Control*>& controls, const FormDescription& form,
                      bool lists_fixed) {
  for (Control* control : controls) {
    const WidgetDescription* w = form.find(control->name());
    ASSERT_TRUE(w) << control->name();
    // The expected kind comes from the control's dynamic type, with check box as the default. The
    // casts run in order, so a control matching more than one takes the last match.
    WidgetKind expected = WidgetKind::CheckBox;
    if (dynamic_cast<ComboBox*>(control)) expected = WidgetKind::ComboBox;
    if (dynamic_cast<SpinEdit*>(control)) expected = WidgetKind::SpinEdit;
    if (dynamic_cast<OptionButton*>(control)) expected = WidgetKind::OptionButton;
    EXPECT_EQ(w->kind, expected) << control->name();
    auto* combo = dynamic_cast<ComboBox*>(control);
    if (combo && lists_fixed) {
      EXPECT_EQ(w->items, combo->items()) << control->name();
    }
  }
}

TEST(FormDescriptions, EverySettingHasItsWidgetOfTheRightKind) {
  SettingsRecord settings;
  ExpectWidgetsFor(settings.controls(), SettingsForm(), true);
  StationSettings station;
  ExpectWidgetsFor(station.controls(), StationForm(), false);
}

TEST(FormDescriptions, TabStopsAreTheListsSpinEditsOptionsAndSaveButton) {
  std::set<std::string> stops;
  for (const WidgetDescription& w : SettingsForm().widgets) {
    // Any stop other than Never counts. Option buttons, which must stop only while selected,
    // therefore sit in the expected set alongside the widgets that always stop.
    if (w.tabStop != TabStop::Never) stops.insert(w.name);
    if (w.kind == WidgetKind::OptionButton) {
      EXPECT_EQ(w.tabStop, TabStop::WhileSelected) << w.name;
    }
  }
  EXPECT_EQ(stops, (std::set<std::string>{"cbAdress", "cbSerialNum", "rgDTR", "rgRTS", "rgSerial",
                                          "rgParallel", "cbInv", "sePorog", "seBegin", "seEnd",
                                          "seAuto", "btSave"}));
  // Sibling tab orders are unique.
  std::set<std::pair<std::string, int>> orders;
  for (const WidgetDescription& w : SettingsForm().widgets) {
    // A negative order keeps a widget out of the check. The rest must be unique per parent, since
    // insert returns false on a repeated (parent, order) pair.
    if (w.tabOrder >= 0) {
      EXPECT_TRUE(orders.insert({w.parent, w.tabOrder}).second) << w.name;
    }
  }
}

TEST(FormDescriptions, DialogButtonsCarryTheirModalResults) {
  // The confirm dialog's default and cancel buttons return different modal results, and the about
  // dialog has one button for both roles. The settings form sends both Enter and Escape to btSave.
  EXPECT_EQ(ConfirmDialog().find(ConfirmDialog().defaultButton)->modalResult, 6);
  EXPECT_EQ(ConfirmDialog().find(ConfirmDialog().cancelButton)->modalResult, 2);
  EXPECT_EQ(AboutDialog().find(AboutDialog().defaultButton)->modalResult, 1);
  EXPECT_EQ(AboutDialog().defaultButton, AboutDialog().cancelButton);
  EXPECT_EQ(SettingsForm().defaultButton, "btSave");
  EXPECT_EQ(SettingsForm().cancelButton, "btSave");
}

}  // namespace
}  // namespace kelvado

/*
 * Exercises SettingsWindow bound to a SettingsRecord, with `calls` counting each handler by name.
 * The fixture binds, shows and activates the window before every test, since key and mouse clicks
 * need an active window. The tests check the frame flags and the tab order, and that every
 * keystroke reaches the record while record changes update the widgets without running handlers.
 * They also cover option, list and button handlers, Enter and Esc going to the save button, close
 * handling, placement, and the font and colour.
 */
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "form_spin_edit.h"
#include "form_test_support.h"
#include "indicator_buttons.h"
#include "settings/form_colors.h"
#include "settings/settings_record.h"
#include "settings_window.h"
#include "unit/window_test_cases.h"

namespace kelvado::qt {
namespace {

using test::FocusedName;

// The settings window, shown and active, bound to a record; every handler counts its calls.
class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.bind(record, kelvado::test::CountingHandlers(calls));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  template <typename Widget>
  Widget& widget(const char* name) {
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    // Throws with the widget's name, so a missing widget fails the test by name instead of
    // dereferencing null.
    if (!found) throw std::runtime_error(name);
    return *found;
  }

  // An editable combo box takes typing through its line edit, so keystrokes are sent there.
  QLineEdit& comboEdit(const char* name) { return *widget<QComboBox>(name).lineEdit(); }

  // Tab from the save button round to it again, naming each stop.
  std::vector<std::string> tabChain() {
    widget<QPushButton>("btSave").setFocus();
    std::vector<std::string> stops;
    // The cap of 20 ends a chain that never comes back to btSave; otherwise btSave itself is the
    // last stop recorded.
    for (int i = 0; i < 20; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      // The focused widget is named as the form description names it.
      stops.push_back(FocusedName(SettingsForm()));
      if (stops.back() == "btSave") break;
    }
    return stops;
  }

  SettingsRecord record;
  SettingsWindow window;
  std::map<std::string, int> calls;
};

// A fixed-size window with the system menu, minimize and maximize boxes; the taskbar names
// the program.
TEST_F(SettingsWindowTest, FrameHasItsBoxesAndTheTaskbarNamesTheProgram) {
  const Qt::WindowFlags flags = window.windowFlags();
  for (Qt::WindowType box : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                             Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
    EXPECT_TRUE(flags & box) << box;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Настройки"));
  EXPECT_EQ(window.windowIconText(), QStringLiteral("Кельвадо"));
}

TEST_F(SettingsWindowTest, TabStopsAtListsSpinEditsTheSelectedOptionsAndTheSaveButton) {
  EXPECT_EQ(tabChain(), kelvado::test::kSettingsTabChain);
  // Selecting RTS and Parallel shows that only the selected option of each group is a tab stop.
  record.rgRTS.setSelected(true);
  record.rgParallel.setSelected(true);
  EXPECT_EQ(tabChain(),
            (std::vector<std::string>{"seAuto", "cbAdress", "cbSerialNum", "rgRTS", "rgParallel",
                                      "cbInv", "sePorog", "seBegin", "seEnd", "btSave"}));
}

TEST_F(SettingsWindowTest, ACheckBoxTakesTheFocusOnlyByAClickAndFollowsItsModel) {
  // Grayed shows as PartiallyChecked; a click then moves it to Checked and Space to Unchecked.
  record.chAuto.setState(CheckState::Grayed);
  auto& box = widget<FormCheckBox>("chAuto");
  EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
  QTest::mouseClick(&box, Qt::LeftButton);
  // A click gives the box the focus, as the test name says.
  EXPECT_EQ(FocusedName(SettingsForm()), "chAuto");
  EXPECT_EQ(record.chAuto.state(), CheckState::Checked);
  EXPECT_EQ(box.checkState(), Qt::Checked);
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_EQ(record.chAuto.state(), CheckState::Unchecked);
  EXPECT_EQ(box.checkState(), Qt::Unchecked);
}

TEST_F(SettingsWindowTest, EachKeystrokeReachesTheModelAtOnce) {
  QLineEdit& address = comboEdit("cbAdress");
  address.setFocus();
  // Selecting everything first lets '3' replace the text.
  address.selectAll();
  QTest::keyClick(&address, '3');
  EXPECT_EQ(record.cbAdress.text(), "3");
  EXPECT_EQ(address.text(), QStringLiteral("3")) << "typing is not completed from the list";
  QTest::keyClicks(&address, "BC");
  EXPECT_EQ(record.cbAdress.text(), "3BC");
  // "3BC" is read as hexadecimal, giving 0x3BC.
  EXPECT_EQ(record.parallelAddress(), 0x3BC);

  QLineEdit& serial = comboEdit("cbSerialNum");
  serial.setFocus();
  // end(false) moves the cursor to the end without selecting, so '2' is appended to the default
  // text, which the assertion below shows is "COM 1".
  serial.end(false);
  QTest::keyClick(&serial, '2');
  EXPECT_EQ(record.cbSerialNum.text(), "COM 12");
  EXPECT_EQ(calls["cbSerialNumChange"], 1);

  auto& delay = widget<FormSpinEdit>("seAuto");
  delay.setFocus();
  delay.selectAll();
  QTest::keyClicks(&delay, "500");
  EXPECT_EQ(record.seAuto.text(), "500");
  EXPECT_EQ(record.repeatDelayMs(), 500'000) << "the read does not wait for the focus to move";
  // Only the serial port's handler ran; typing the address and the delay runs none.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SettingsWindowTest, AModelChangeRefreshesTheWidgetsWithoutRunningAHandler) {
  record.cbSerialNum.setText("COM 3");
  record.rgParallel.setSelected(true);
  record.rgRTS.setSelected(true);
  // 5000 lies above seBegin's maximum, and the widget shows it clamped to 1000.
  record.seBegin.setValue(5000);
  record.chkBit8.setState(CheckState::Checked);

  EXPECT_EQ(widget<QComboBox>("cbSerialNum").currentText(), QStringLiteral("COM 3"));
  EXPECT_TRUE(widget<FormOptionButton>("rgParallel").isChecked());
  EXPECT_FALSE(widget<FormOptionButton>("rgSerial").isChecked());
  EXPECT_TRUE(widget<FormOptionButton>("rgRTS").isChecked());
  EXPECT_FALSE(widget<FormOptionButton>("rgDTR").isChecked());
  EXPECT_EQ(widget<FormSpinEdit>("seBegin").text(), QStringLiteral("1000"));
  EXPECT_EQ(widget<FormCheckBox>("chkBit8").checkState(), Qt::Checked);
  // Not one of these record changes ran a handler.
  EXPECT_TRUE(calls.empty());
}

TEST_F(SettingsWindowTest, AnOptionClickRunsItsHandlerAlsoWhenAlreadySelected) {
  auto& serial = widget<FormOptionButton>("rgSerial");
  QTest::mouseClick(&serial, Qt::LeftButton);
  EXPECT_TRUE(record.rgSerial.selected());
  EXPECT_TRUE(serial.isChecked());
  EXPECT_EQ(calls["rgSerialClick"], 1);

  QTest::mouseClick(&widget<FormOptionButton>("rgParallel"), Qt::LeftButton);
  EXPECT_TRUE(record.rgParallel.selected());
  EXPECT_FALSE(record.rgSerial.selected());
  EXPECT_FALSE(serial.isChecked());
  EXPECT_EQ(calls["rgParallelClick"], 1);
  // rgSerial's count stays 1: losing the selection to another option does not run its handler.
  EXPECT_EQ(calls["rgSerialClick"], 1);
}

TEST_F(SettingsWindowTest, AListPickChangesTheTextAndRunsTheHandler) {
  auto& inversion = widget<QComboBox>("cbInv");
  inversion.setFocus();
  // Down on the closed list picks the next item.
  QTest::keyClick(&inversion, Qt::Key_Down);
  EXPECT_EQ(record.cbInv.text(), "Да");
  EXPECT_TRUE(record.inverted());
  EXPECT_EQ(calls["cbInvChange"], 1);
}

TEST_F(SettingsWindowTest, EnterAndEscPressTheSaveButtonFromEveryKindOfControl) {
  // One control of each kind: editable combo, drop-down list, spin edits, option button and check
  // box.
  for (const char* name : {"cbAdress", "cbInv", "sePorog", "seAuto", "rgSerial", "chMixer"}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      SCOPED_TRACE(std::string(name) + " key " + std::to_string(key));
      calls.clear();
      auto* control = window.findChild<QWidget*>(QString::fromLatin1(name));
      control->setFocus();
      // ASSERT, so a control that cannot take the focus stops the loop instead of sending the key
      // elsewhere.
      ASSERT_EQ(FocusedName(SettingsForm()), name);
      QTest::keyClick(QApplication::focusWidget(), key);
      // `calls` is cleared each round, so exactly one save click and nothing else must follow each
      // key, Esc included.
      EXPECT_EQ(calls, (std::map<std::string, int>{{"btSaveClick", 1}}));
    }
  }
}

TEST_F(SettingsWindowTest, AnOpenDropDownListKeepsEnterAndEscForItself) {
  auto& inversion = widget<QComboBox>("cbInv");
  inversion.setFocus();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    // With the popup open, keys go to its view: the Esc round closes it without a pick, and the
    // Return round picks the next item. That gives the single change checked below and no save
    // click.
    inversion.showPopup();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(inversion.view(), Qt::Key_Down);
    QTest::keyClick(inversion.view(), key);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
  EXPECT_EQ(record.cbInv.text(), "Да");
  EXPECT_EQ(calls, (std::map<std::string, int>{{"cbInvChange", 1}}));
}

TEST_F(SettingsWindowTest, TheMixerButtonsRunTheirHandlersAndLeaveTheFocus) {
  auto& delay = widget<FormSpinEdit>("seAuto");
  delay.setFocus();
  QTest::mouseClick(&widget<QPushButton>("sbMixerPlay"), Qt::LeftButton);
  EXPECT_EQ(calls, (std::map<std::string, int>{{"sbMixerPlayClick", 1}}));
  // The focus stays on the spin edit that had it before the click.
  EXPECT_EQ(FocusedName(SettingsForm()), "seAuto");
}

TEST_F(SettingsWindowTest, TheCloseBoxIsACloseRequestWhileTheProgramsOwnCloseCloses) {
  QCloseEvent closeBox;
  // Marked spontaneous, the event looks like one from the window system's close box rather than a
  // call to close().
  QSpontaneKeyEvent::setSpontaneous(&closeBox);
  QApplication::instance()->notify(&window, &closeBox);
  EXPECT_EQ(calls, (std::map<std::string, int>{{"closeRequest", 1}}));
  EXPECT_TRUE(window.isVisible()) << "the main form decides whether the window hides";

  // close() from the program is not spontaneous: the window closes and no close request is
  // counted.
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(calls["closeRequest"], 1);
}

TEST_F(SettingsWindowTest, APlacementMovesTheFrameAndKeepsItsSizeAndVisibility) {
  FormWindow& form = window.formWindow();
  const QSize size = window.frameGeometry().size();
  WindowPlacement placement = form.placement();
  placement.normalPosition = {300, 200, 310, 210};
  placement.maxPosition = {-1, -1};
  // The placement is applied while the window is hidden, and it must keep it hidden.
  window.hide();
  form.setPlacement(placement);
  EXPECT_FALSE(form.visible());
  window.show();
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(300, 200));
  EXPECT_EQ(window.frameGeometry().size(), size);
  const WindowPlacement read = form.placement();
  EXPECT_EQ(read.normalPosition.left, 300);
  // The bottom comes from the actual frame height, not from the 210 given, because the size is
  // kept.
  EXPECT_EQ(read.normalPosition.bottom, 200 + size.height());
  EXPECT_EQ(read.maxPosition.x, -1);
  EXPECT_EQ(form.left(), 300);
  EXPECT_EQ(form.width(), size.width());
}

TEST_F(SettingsWindowTest, TheFontAndColourAreKeptAsGivenAndShown) {
  FormWindow& form = window.formWindow();
  // The defaults a fresh window starts with.
  EXPECT_EQ(form.font(), (FormFont{"Arial", kClWindowText, false, false, false, false, 8}));
  EXPECT_EQ(form.color(), kClBtnFace);

  const FormFont large{"Courier New", StandardColor(0, 0, 128), true, false, false, false, 12};
  form.setFont(large);
  form.setColor(StandardColor(255, 255, 0));
  EXPECT_EQ(form.font(), large);
  EXPECT_EQ(form.color(), StandardColor(255, 255, 0));
  EXPECT_EQ(window.font().pixelSize(), 16);  // 12 points at 96 ppi
  EXPECT_TRUE(window.font().bold());
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(255, 255, 0));
  // Labels take the form font's colour.
  EXPECT_EQ(widget<QLabel>("Label1").palette().color(QPalette::WindowText), QColor(0, 0, 128));
  EXPECT_EQ(widget<QPushButton>("sbMixerRec").palette().color(QPalette::ButtonText),
            QColor(128, 0, 0))
      << "the mixer buttons keep their own colour";
  EXPECT_EQ(widget<QPushButton>("btSave").font().pixelSize(), 13) << "and the save button its font";
}

}  // namespace
}  // namespace kelvado::qt

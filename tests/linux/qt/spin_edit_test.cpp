/*
 * Tests FormSpinEdit bound by BindSpinEdit to a SpinEdit model. The fixture lays out the edit and
 * a focusable sibling, activates the window and gives the edit the focus, and type() replaces the
 * whole text by key clicks. The tests cover character filtering, deleting, pasting, stepping and
 * clamping by keys and arrow buttons, and the clamp that comes when the focus leaves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "control_bindings.h"
#include "form_spin_edit.h"
#include "settings/controls.h"

namespace kelvado::qt {
namespace {

// A spin edit bound to a model with the range of seBegin (100 to 1000, step 100), and a
// second field to take the focus.
class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    // A plain QWidget takes no focus by default; StrongFocus lets the tests move the focus away
    // from the edit.
    other->setFocusPolicy(Qt::StrongFocus);
    BindSpinEdit(*edit, model, window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
  }

  void type(const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  SpinEdit model{"seBegin", 100, 1000, 100, 200};
  QWidget window;
  // Declared after `window`, which exists by then as their parent and deletes both widgets when it
  // goes.
  FormSpinEdit* edit = new FormSpinEdit(&window);
  QWidget* other = new QWidget(&window);
};

TEST_F(SpinEditTest, TypingKeepsOnlyTheAcceptedCharacters) {
  type("1a2,x-+.3");
  // Digits and the characters , - + . are kept; letters are dropped.
  EXPECT_EQ(edit->text(), QStringLiteral("12,-+.3"));
  EXPECT_EQ(model.text(), "12,-+.3");
  EXPECT_EQ(model.Value(), 100) << "not an integer: the minimum";
}

// Desktops give the Delete key the text DEL (U+007F); it deletes, as on any edit field.
TEST_F(SpinEditTest, DeleteAndBackspaceEdit) {
  type("350");
  edit->findChild<QLineEdit*>()->setCursorPosition(0);
  // Sent directly so the event carries the DEL text a desktop gives the key.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
  QApplication::sendEvent(edit, &del);
  // With the cursor at 0, Delete removes the '3' of "350"; with the cursor at 2 of "50", Backspace
  // removes the '0'.
  EXPECT_EQ(model.text(), "50");
  edit->findChild<QLineEdit*>()->setCursorPosition(2);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(model.text(), "5");
}

TEST_F(SpinEditTest, PastingIsNotFiltered) {
  QApplication::clipboard()->setText(QStringLiteral("$1F"));
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model.text(), "$1F");
  // A leading $ marks hexadecimal, so "$1F" gives 0x1F.
  EXPECT_EQ(model.Value(), 0x1F);
}

struct Step {
  const char* start;
  Qt::Key key;
  const char* after;
};

TEST_F(SpinEditTest, ArrowKeysStepAndClampToTheRange) {
  // At 1000 Up stays and Down goes to 900; at 100 Down stays. 250 Up steps from the typed value to
  // 350 with no snapping to the grid. The non-integer "1,5" counts as the minimum, so Up gives
  // 200, and 5000 Down clamps to 1000 instead of 4900.
  for (const Step& step : {Step{"1000", Qt::Key_Up, "1000"}, Step{"1000", Qt::Key_Down, "900"},
                           Step{"100", Qt::Key_Down, "100"}, Step{"250", Qt::Key_Up, "350"},
                           Step{"1,5", Qt::Key_Up, "200"}, Step{"5000", Qt::Key_Down, "1000"}}) {
    SCOPED_TRACE(std::string(step.start) + (step.key == Qt::Key_Up ? " up" : " down"));
    type(step.start);
    QTest::keyClick(edit, step.key);
    EXPECT_EQ(model.text(), step.after);
    EXPECT_EQ(edit->text(), QString::fromLatin1(step.after));
  }
}

TEST_F(SpinEditTest, TheArrowButtonsStep) {
  type("500");
  // Near the right edge, the upper quarter hits the up arrow and three quarters of the height hits
  // the down arrow.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 4));
  EXPECT_EQ(model.text(), "600");
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() * 3 / 4));
  EXPECT_EQ(model.text(), "500");
}

TEST_F(SpinEditTest, LosingTheFocusClampsAnIntegerAndLeavesOtherText) {
  // Integers are clamped into 100 to 1000 (5000 becomes 1000, 7 becomes 100), while the
  // non-integer "1,5" is left as typed.
  for (const auto& [typed, kept] : {std::pair{"5000", "1000"}, std::pair{"7", "100"},
                                    std::pair{"300", "300"}, std::pair{"1,5", "1,5"}}) {
    SCOPED_TRACE(typed);
    // The previous round moved the focus to `other`, so it is given back first.
    edit->setFocus();
    type(typed);
    EXPECT_EQ(model.text(), typed) << "unclamped until the focus moves";
    other->setFocus();
    EXPECT_EQ(model.text(), kept);
    EXPECT_EQ(edit->text(), QString::fromLatin1(kept));
  }
}

}  // namespace
}  // namespace kelvado::qt

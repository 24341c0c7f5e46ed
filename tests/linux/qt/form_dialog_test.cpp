/*
 * Drives FormDialog and the RunConfirmDialog and RunAboutDialog helpers through their modal loops.
 * WhenModal queues a zero-delay timer before exec is entered, so its action runs inside the
 * dialog's own event loop once the dialog is up. The action activates the dialog and then presses
 * keys or closes it. Each parameterized case pairs an answer with the result exec must return, and
 * the nested test opens a second dialog from inside the first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/dialog_descriptions.h"
#include "form_dialog.h"
#include "phrases/phrase_controller.h"

namespace kelvado::qt {
namespace {

// Runs `act` on the modal dialog once its modal wait has begun.
void WhenModal(std::function<void(QWidget&)> act) {
  // A zero timer fires only once an event loop runs, which here is the dialog's exec, so the
  // lambda finds the dialog already showing.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    // Key clicks go to the focus widget of the active window, so activation is awaited before
    // acting.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    act(*dialog);
  });
}

void Press(QWidget& dialog, Qt::Key key) {
  QWidget* focused = dialog.focusWidget();
  // Falls back to the dialog itself when no child has the focus.
  QTest::keyClick(focused ? focused : &dialog, key);
}

enum class Answer { Enter, Esc, CloseBox, TabThenEnter };

struct Case {
  const char* name;
  // A function pointer, so each test fetches the description afresh.
  const FormDescription& (*describe)();
  Answer answer;
  int result;
};

class FormDialogTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormDialogTest, GivesTheResultOfTheOperatorsAnswer) {
  QWidget window;
  FormDialog dialog(GetParam().describe(), window);
  EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);  // the tray icon stays live
  WhenModal([answer = GetParam().answer](QWidget& modal) {
    switch (answer) {
      case Answer::Enter:
        return Press(modal, Qt::Key_Return);
      case Answer::Esc:
        return Press(modal, Qt::Key_Escape);
      case Answer::CloseBox:
        modal.close();
        return;
      case Answer::TabThenEnter:
        Press(modal, Qt::Key_Tab);
        // Tab moves the focus from the default button to the next button, and Enter then presses
        // that one; for the confirm dialog this gives Cancel.
        return Press(modal, Qt::Key_Return);
    }
  });
  EXPECT_EQ(dialog.exec(), GetParam().result);
}

// The about dialog returns Ok for both Enter and Esc but Cancel for its close box.
INSTANTIATE_TEST_SUITE_P(
    Answers, FormDialogTest,
    ::testing::Values(Case{"ConfirmEnter", ConfirmDialog, Answer::Enter, kModalYes},
                      Case{"ConfirmEsc", ConfirmDialog, Answer::Esc, kModalCancel},
                      Case{"ConfirmCloseBox", ConfirmDialog, Answer::CloseBox, kModalCancel},
                      Case{"ConfirmEnterOnCancel", ConfirmDialog, Answer::TabThenEnter,
                           kModalCancel},
                      Case{"AboutEnter", AboutDialog, Answer::Enter, kModalOk},
                      Case{"AboutEsc", AboutDialog, Answer::Esc, kModalOk},
                      Case{"AboutCloseBox", AboutDialog, Answer::CloseBox, kModalCancel}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(RunDialogTest, ASecondRequestOpensItsOwnDialogAndEachGetsItsOwnAnswer) {
  QWidget window;
  int inner = -1;
  // The outer action opens a second dialog from inside the first one's loop; its own WhenModal is
  // queued first, so it runs inside the second loop.
  WhenModal([&inner, &window](QWidget& outer) {
    // The QPointer becomes null if the first dialog is destroyed, which the check after the inner
    // dialog relies on.
    const QPointer<QWidget> first(&outer);
    WhenModal([first](QWidget& second) {
      EXPECT_NE(&second, first.data());
      Press(second, Qt::Key_Return);
    });
    // Blocks until Enter ends the second dialog.
    inner = RunConfirmDialog(window);
    ASSERT_TRUE(first) << "the first dialog outlives the second";
    // Ending the first dialog lets the outer RunConfirmDialog return.
    Press(*first, Qt::Key_Escape);
  });
  const int outer = RunConfirmDialog(window);
  EXPECT_EQ(inner, kModalYes);
  EXPECT_EQ(outer, kModalCancel);
  // No top-level widget named fmConfirm may remain once both calls have returned.
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_NE(top->objectName(), QStringLiteral("fmConfirm")) << "each dialog is destroyed";
}

TEST(RunDialogTest, TheAboutDialogEndsWithItsButton) {
  QWidget window;
  WhenModal([](QWidget& about) { Press(about, Qt::Key_Return); });
  RunAboutDialog(window);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace kelvado::qt

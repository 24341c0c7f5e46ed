#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "dialogs/dialog_descriptions.h"
#include "tray/tray_icon.h"
#include "ui/form_wnd.h"
#include "ui/modal.h"

namespace kelvado::win32 {
namespace {

class TrayIconTest : public ::testing::Test {
 protected:
  // What the shell tells the icon's window of the mouse.
  void mouse(UINT event) {
    SendMessageW(tray_.hwnd(), TrayIcon::kCallbackMessage, TrayIcon::kIconId, event);
  }
  bool shownByTheShell() {
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = tray_.hwnd();
    data.uID = TrayIcon::kIconId;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  }

  std::vector<MouseButton> clicks_;
  TrayIcon tray_{"Кельвадо", [this](MouseButton button, int, int) { clicks_.push_back(button); }};
};

// A press and release is one click; a double click gives only its first; the middle button
// and a release without its press give none.
TEST_F(TrayIconTest, ClicksFollowTheClickRules) {
  tray_.show(0);
  for (UINT event : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MBUTTONDOWN,
                     WM_MBUTTONUP, WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}) {
    mouse(event);
  }
  EXPECT_EQ(clicks_, (std::vector<MouseButton>{MouseButton::Left, MouseButton::Right}));
}

// Explorer starting again knows no icon of ours: TaskbarCreated adds it again.
TEST_F(TrayIconTest, IsAddedAgainWhenTheTaskbarComesBack) {
  tray_.show(3);
  ASSERT_TRUE(tray_.added());
  EXPECT_TRUE(shownByTheShell());
  NOTIFYICONDATAW gone = {};
  gone.cbSize = sizeof gone;
  gone.hWnd = tray_.hwnd();
  gone.uID = TrayIcon::kIconId;
  Shell_NotifyIconW(NIM_DELETE, &gone);
  ASSERT_FALSE(shownByTheShell());
  SendMessageW(tray_.hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(shownByTheShell());
  EXPECT_EQ(tray_.picture(), 3);
  tray_.remove();
  EXPECT_FALSE(shownByTheShell());
}

// Under a modal window the program's shown windows take no input; the tray icon's hidden
// window stays enabled, so the icon and its menu keep working; all comes back afterwards.
TEST(ModalScope, DisablesTheShownWindowsButNotTheTrays) {
  FormWnd shown(AboutDialog());
  ShowWindow(shown.hwnd(), SW_SHOWNA);
  TrayIcon tray("Кельвадо", [](MouseButton, int, int) {});
  FormWnd modal(ConfirmDialog());
  ShowWindow(modal.hwnd(), SW_SHOWNA);
  {
    const ModalScope scope(modal.hwnd());
    EXPECT_FALSE(IsWindowEnabled(shown.hwnd()));
    EXPECT_TRUE(IsWindowEnabled(tray.hwnd()));
    EXPECT_TRUE(IsWindowEnabled(modal.hwnd()));
  }
  EXPECT_TRUE(IsWindowEnabled(shown.hwnd()));
}

}  // namespace
}  // namespace kelvado::win32

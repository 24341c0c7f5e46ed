// The program's window and dialogs as the operator meets them around errors and dialogs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "program/keyer_session.h"
#include "support/polling.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The tray icon and its menu answer while a dialog is open: switching the keyer off must
// not wait until the operator has read the About box.
TEST(Dialogs, TrayIconAnswersWhileADialogIsOpen) {
  KeyerSession session;
  session.start();
  session.openTrayMenu();
  session.chooseMenuEntry("mnAbout");
  const std::optional<std::string> about = WaitForWindow(session.display(), "^О программе");
  ASSERT_TRUE(about);

  const Rect icon = session.trayIcon();
  Click(session.display(), icon.x + icon.width / 2, icon.y + icon.height / 2, 1);
  EXPECT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Red); }))
      << "the click on the tray icon was lost";
  FocusWindow(session.display(), *about);
  session.press({"Return"});
  EXPECT_TRUE(WaitForNoWindow(session.display(), "^О программе"));
}

// An error at start runs the error box's own loop before the window shows; the window still
// shows and hides half a second later instead of staying.
TEST(Dialogs, WindowShowsAndHidesAfterAStartUpError) {
  KeyerSession session;
  fs::create_directories(fs::path(session.settingsFile()).parent_path());
  std::ofstream(session.settingsFile()) << "[TfmMain]\nFormColor=zz\n";
  session.begin();
  std::this_thread::sleep_for(1s);  // the hide timer would have run out meanwhile
  session.answerErrorBox();         // from the start-up steps
  session.answerErrorBox();         // from the window's showing
  ASSERT_TRUE(WaitForWindow(session.display(), "^Настройки$"));
  EXPECT_TRUE(WaitForNoWindow(session.display(), "^Настройки$")) << "the window stays";
}

}  // namespace
}  // namespace kelvado::e2e

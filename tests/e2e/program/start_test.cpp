/*
 * Launches the real program and checks how it starts. A normal start shows the settings window
 * briefly and leaves the tray icon not red. It must also have opened the PTT line and left it
 * released. A second launch must show a box titled Кельвадо and exit with status 1, while the
 * first copy keeps running and keeps its icon. If PULSE_SERVER points at a socket nobody serves,
 * start-up must end in an Application Error box naming EMCIDeviceError and exit with status 1.
 */
#include <gtest/gtest.h>
#include <cstdio>

#include "playback_timing.h"
#include "program/keyer_session.h"
#include "support/polling.h"

namespace kelvado::e2e {
namespace {

using namespace std::chrono_literals;

TEST(ProgramStart, ShowsTheSettingsBrieflyLivesInTheTrayAndRefusesASecondCopy) {
  KeyerSession session;
  const Clock::duration shown = session.start();
  std::printf("[ figures  ] start-up settings window seen for %.0f ms\n", test::Ms(shown));

  const Rect icon = session.trayIcon();
  EXPECT_FALSE(session.trayIconShows(KeyerSession::Tint::Red)) << "the recorder starts switched on";
  const std::vector<PttEdge> edges = session.pttEdges();
  ASSERT_FALSE(edges.empty()) << "the serial port was not opened";
  EXPECT_FALSE(edges.back().keyed) << "the transmitter is released at start";

  std::unique_ptr<ChildProcess> second = session.launch();
  std::vector<std::string> boxes;
  ASSERT_TRUE(WaitUntil([&] {
    // The assignment inside the predicate keeps the last list found, so the box focused below is
    // the one that ended the wait.
    return !(boxes = WindowsOfProcess(session.display(), second->pid())).empty();
  })) << "the second copy shows nothing";
  EXPECT_EQ(WindowTitle(session.display(), boxes.front()), "Кельвадо");
  FocusWindow(session.display(), boxes.front());
  session.press({"Return"});
  EXPECT_EQ(second->waitForExit(10s), 1);
  EXPECT_TRUE(session.program().running());
  EXPECT_EQ(session.trayIcon().x, icon.x) << "the first copy keeps its icon";
}

TEST(ProgramStart, WithoutASoundDeviceReportsTheFailureAndEndsWithStatusOne) {
  KeyerSession session;
  // No sound server.
  std::unique_ptr<ChildProcess> program =
      session.launch({{"PULSE_SERVER", "unix:" + session.scratchFile("no-server")}});

  const std::optional<std::string> box = WaitForWindow(session.display(), "^Application Error$");
  ASSERT_TRUE(box) << session.programOutput();
  // A normal start shows the settings window, so its absence means the failure came before it.
  EXPECT_TRUE(FindWindows(session.display(), "^Настройки$").empty());
  FocusWindow(session.display(), *box);
  session.press({"Return"});
  EXPECT_EQ(program->waitForExit(10s), 1);
  EXPECT_NE(session.programOutput().find("Exception EMCIDeviceError in module kelvado at "),
            std::string::npos)
      << session.programOutput();
}

}  // namespace
}  // namespace kelvado::e2e

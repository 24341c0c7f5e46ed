// Faults an operator or a neighbour on a shared machine can cause, on the real program: odd
// files in the working folder, the display going away, switching off while keyed, and a
// termination while the settings cannot be written. Whatever happens, the transmitter is
// released and the phrase recorded before survives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "devices/unique_fd.h"
#include "program/keyer_session.h"
#include "program/mounted_folder.h"
#include "program/sound_checks.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A pipe blocks whoever opens it for reading until someone writes; the keyer must not wait
// for one, neither at start (a preset) nor when a phrase is played, and must not key for it.
TEST(Faults, PipesNamedAsFilesAreRefusedAndTheKeyerKeepsAnswering) {
  KeyerSession session;
  ASSERT_EQ(::mkfifo(session.workFile("RecMix.dat").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(session.workFile("F1.wav").c_str(), 0600), 0);
  session.begin();
  session.answerErrorBox();  // the preset that cannot be read
  ASSERT_TRUE(WaitForWindow(session.display(), "^Настройки$"));
  ASSERT_TRUE(WaitForNoWindow(session.display(), "^Настройки$"));

  const Clock::time_point pressed = Clock::now();
  session.press({"F1"});
  session.answerErrorBox();
  session.press({"F11"});
  EXPECT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Red); }))
      << "the keyer no longer answers";
  for (const PttEdge& edge : EdgesSince(session.pttEdges(), pressed))
    EXPECT_FALSE(edge.keyed) << "keyed for a phrase that is a pipe";
  EXPECT_EQ(session.program().stop(SIGTERM), 0);
  EXPECT_EQ(fs::status(session.workFile("RecMix.dat")).type(), fs::file_type::fifo);
}

// The program ending without its own shutdown under a phrase (the toolkit ends it when the X
// server goes away; a crash; an abort): the parallel port's data lines must not keep the
// keyed byte after it.
TEST(Faults, EndingWithoutShutdownLeavesTheParallelPortReleased) {
  struct Case {
    const char* what;
    std::function<void(KeyerSession&)> end;
  } cases[] = {
      {"display lost", [](KeyerSession& s) { s.endDisplay(); }},
      {"crash", [](KeyerSession& s) { ::kill(s.program().pid(), SIGSEGV); }},
      {"abort", [](KeyerSession& s) { ::kill(s.program().pid(), SIGABRT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyerSession session;
    test::WriteWave(session.workFile("F1.wav"), Tone(10.0, 440, 16000));
    fs::create_directories(fs::path(session.settingsFile()).parent_path());
    std::ofstream(session.settingsFile())
        << "[TfmMain]\nrgParallel_Checked=True\nrgSerial_Checked=False\n";
    session.start({{"KELVADO_FAKE_PORTS", session.fakePortsWithParallel()}});
    session.press({"F1"});
    ASSERT_TRUE(WaitUntil([&] {
      const auto bytes = session.parallelBytes();
      return !bytes.empty() && bytes.back() == 0x01;
    })) << "not keyed";

    c.end(session);
    ASSERT_TRUE(session.program().waitForExit(10s).has_value()) << "still running";
    EXPECT_EQ(session.parallelBytes().back(), 0x00) << "the keyed byte stays on the data lines";
  }
}

// Switching off closes the serial port: the line goes to its released level first, and the
// port is set so that the kernel drops the lines should the keyer die without closing it.
TEST(Faults, SwitchingOffWhileKeyedReleasesBeforeClosingAndThePortHangsUpOnClose) {
  KeyerSession session;
  {  // as for an interface that resets on DTR: HUPCL cleared before the keyer opens the port
    UniqueFd port(::open(session.terminalOf(KeyerSession::kComOne).c_str(), O_RDWR | O_NOCTTY));
    termios tio{};
    ASSERT_EQ(tcgetattr(port.get(), &tio), 0);
    tio.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    ASSERT_EQ(tcsetattr(port.get(), TCSANOW, &tio), 0);
  }
  test::WriteWave(session.workFile("F1.wav"), Tone(10.0, 440, 16000));
  session.start();
  {
    UniqueFd port(::open(session.terminalOf(KeyerSession::kComOne).c_str(), O_RDONLY | O_NOCTTY));
    termios tio{};
    ASSERT_EQ(tcgetattr(port.get(), &tio), 0);
    EXPECT_NE(tio.c_cflag & HUPCL, 0u) << "the port does not drop its lines when closed";
  }
  session.press({"F1"});
  ASSERT_TRUE(WaitUntil([&] { return session.pttEdges().back().keyed; }));
  session.press({"F11"});
  ASSERT_TRUE(WaitUntil([&] { return !session.serialPortOpen(); }));

  std::optional<bool> level_at_close;
  std::string descriptor;
  for (const test::LineEvent& event : session.lineEvents()) {
    if (event.call == "open" && event.field("path") == KeyerSession::kComOne)
      descriptor = event.field("result");
    if (event.field("fd") != descriptor) continue;
    if (!event.field("DTR").empty()) level_at_close = event.field("DTR") == "1";
    if (event.call == "close") break;
  }
  ASSERT_TRUE(level_at_close.has_value());
  EXPECT_FALSE(*level_at_close) << "the port was closed with the transmitter keyed";
}

// SIGTERM (logout, shutdown) during a recording while the settings cannot be written: the
// recording is saved and the line released without waiting for anyone, the presets are
// written, and the error goes to the log, not into a box that would hold the exit up.
TEST(Faults, TerminationDuringARecordingEndsInOrderWhenTheSettingsCannotBeWritten) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), std::vector<int16_t>(22050, 1234));
  const std::string old_phrase = FileText(session.workFile("F1.wav"));
  const auto settings = MountedFolder::ReadOnly(fs::path(session.settingsFile()).parent_path());
  ASSERT_TRUE(settings.mounted()) << "cannot mount a read-only folder here";
  session.start();

  session.press({"F5"});
  ASSERT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Orange); }));
  std::this_thread::sleep_for(1s);

  const Clock::time_point terminated = Clock::now();
  EXPECT_EQ(session.program().stop(SIGTERM), 0) << session.programOutput();
  EXPECT_LT(Clock::now() - terminated, 4s) << "the end waited for something";
  EXPECT_NE(FileText(session.workFile("F1.wav")), old_phrase) << "the recording was lost";
  EXPECT_FALSE(session.pttEdges().back().keyed);
  EXPECT_EQ(fs::file_size(session.workFile("TransMix.dat")), 1000u);
  EXPECT_NE(session.programOutput().find("Unable to write to Kelvado.ini"), std::string::npos)
      << session.programOutput();
}

}  // namespace
}  // namespace kelvado::e2e

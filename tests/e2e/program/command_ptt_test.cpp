// PTT by command on the real program: a phrase keys Hamlib's dummy rig through rigctld while
// it plays; a rigctld that is not there gives the error box and keys nothing; and the rig is
// released whichever way the program ends.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "dummy_rig_server.h"
#include "program/keyer_session.h"
#include "program/sound_checks.h"
#include "pulse_capture.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void UseRigctld(const KeyerSession& session, const std::string& address) {
  fs::create_directories(fs::path(session.settingsFile()).parent_path());
  std::ofstream(session.settingsFile())
      << "[Station]\nPttKind=rigctld\nRigctld=" << address << "\n";
}

void ExpectSerialLineUntouchedSince(const KeyerSession& session, Clock::time_point time) {
  for (const PttEdge& edge : EdgesSince(session.pttEdges(), time))
    EXPECT_FALSE(edge.keyed) << "the serial line was keyed beside the rig";
}

// Answers the error box that comes, and those that follow it, until none comes for a while:
// a failure may be reported more than once, as every release tries anew, and a box that
// shows while another waits comes on top of it.
void AnswerErrorBoxes(const KeyerSession& session) {
  const auto newest = [&]() -> std::optional<std::string> {
    std::optional<std::string> box;
    for (const std::string& window : session.messageBoxes())
      if (!box || std::stoul(window) > std::stoul(*box)) box = window;
    return box;
  };
  ASSERT_TRUE(WaitUntil([&] { return newest().has_value(); })) << "no error box";
  while (const std::optional<std::string> box = newest()) {
    FocusWindow(session.display(), *box);
    session.press({"Return"});
    WaitUntil([&] { return newest() != box; }, 3s);
    if (!newest()) WaitUntil([&] { return newest().has_value(); }, 3s);
  }
}

// What reached the sink while the rig was watched through rigctl, from before a key press
// until the rig has been keyed and released.
struct Watched {
  Clock::time_point pressed;
  std::optional<test::LoudSpan> sound;
  Clock::time_point firstArrived, lastArrived;
  std::vector<std::pair<Clock::time_point, bool>> readings;  // the rig's PTT, as read
};

Watched PressAndWatch(KeyerSession& session, const test::DummyRigServer& rig) {
  test::PulseCapture capture("out.monitor", kRate);
  if (!capture.waitForSamplesAfter(Clock::now(), 10s))
    throw std::runtime_error("nothing arrives from out.monitor");
  Watched watched;
  watched.pressed = Clock::now();
  session.press({"F1"});
  bool keyed_once = false;
  WaitUntil(
      [&] {
        const bool keyed = rig.keyed();
        watched.readings.emplace_back(Clock::now(), keyed);
        keyed_once = keyed_once || keyed;
        return keyed_once && !keyed;
      },
      20s);
  capture.waitForSamplesAfter(Clock::now() + 300ms, 10s);
  capture.stop();
  watched.sound = test::FindLoudSpan(capture.samples(), kLoudness);
  if (watched.sound) {
    watched.firstArrived = capture.arrivalOf(watched.sound->first);
    watched.lastArrived = capture.arrivalOf(watched.sound->last);
  }
  return watched;
}

TEST(CommandPtt, APhraseKeysTheRigThroughRigctldWhileItPlays) {
  test::DummyRigServer rig;
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(1.5, 440, 16000));
  UseRigctld(session, rig.address());
  session.start();

  const Watched air = PressAndWatch(session, rig);
  ASSERT_FALSE(air.readings.empty());
  EXPECT_FALSE(air.readings.back().second) << "the rig stays keyed after the phrase";
  ASSERT_TRUE(air.sound) << "the phrase did not play";
  EXPECT_GT(Seconds(air.sound->length()), 1.45) << "the phrase was cut";
  int keyed_while_playing = 0;
  for (const auto& [time, keyed] : air.readings) {
    if (time > air.firstArrived && time < air.lastArrived) {
      EXPECT_TRUE(keyed) << "the rig was released while the phrase played";
      keyed_while_playing += keyed;
    }
  }
  EXPECT_GT(keyed_while_playing, 0) << "the rig was never seen keyed while the phrase played";
  ExpectSerialLineUntouchedSince(session, air.pressed);
}

// Nothing listens where rigctld should: the error box at the start (the keyer releases the
// transmitter as it starts) and at a phrase, no sound and nothing keyed. Once rigctld runs,
// the next phrase keys the rig.
TEST(CommandPtt, AnUnreachableRigctldGivesAnErrorAndKeysNothing) {
  const int port = test::FreeTcpPort();
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(1.0, 440, 16000));
  UseRigctld(session, "127.0.0.1:" + std::to_string(port));
  session.begin();
  AnswerErrorBoxes(session);
  ASSERT_TRUE(WaitForNoWindow(session.display(), "^Настройки$"));
  const Clock::time_point pressed = Clock::now();
  {
    test::PulseCapture capture("out.monitor", kRate);
    ASSERT_TRUE(capture.waitForSamplesAfter(Clock::now(), 10s));
    session.press({"F1"});
    AnswerErrorBoxes(session);
    capture.waitForSamplesAfter(Clock::now() + 500ms, 10s);
    capture.stop();
    EXPECT_FALSE(test::FindLoudSpan(capture.samples(), kLoudness)) << "played without PTT";
  }
  ExpectSerialLineUntouchedSince(session, pressed);

  const test::DummyRigServer rig(port);
  const Watched air = PressAndWatch(session, rig);
  EXPECT_TRUE(air.sound) << "the phrase did not play once rigctld ran";
  EXPECT_FALSE(air.readings.empty() || air.readings.back().second);
}

// The program ends while the rig is keyed for a long phrase: in order (SIGTERM), and without
// its own shutdown when the X server goes away.
TEST(CommandPtt, EndingTheProgramReleasesTheRig) {
  const struct {
    const char* what;
    std::function<void(KeyerSession&)> end;
  } cases[] = {
      {"terminated", [](KeyerSession& s) { ::kill(s.program().pid(), SIGTERM); }},
      {"display lost", [](KeyerSession& s) { s.endDisplay(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::DummyRigServer rig;
    KeyerSession session;
    test::WriteWave(session.workFile("F1.wav"), Tone(10.0, 440, 16000));
    UseRigctld(session, rig.address());
    session.start();
    session.press({"F1"});
    ASSERT_TRUE(WaitUntil([&] { return rig.keyed(); })) << session.programOutput();
    c.end(session);
    ASSERT_TRUE(session.program().waitForExit(10s).has_value()) << "still running";
    EXPECT_FALSE(rig.keyed()) << "the rig stays keyed after the program ended";
  }
}

}  // namespace
}  // namespace kelvado::e2e

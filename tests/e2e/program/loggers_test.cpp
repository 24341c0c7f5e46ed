// Loggers driving the real keyer as they do at a station: kelvado-ctl, TLF's play_vk, CQRLOG's
// voice keyer script and its rig voice, not1mm and Hamlib's own clients through the rigctld
// front, and what broken clients send on both channels.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "playback_timing.h"
#include "program/keyer_session.h"
#include "program/logger_tools.h"
#include "program/on_air.h"
#include "program/sound_checks.h"
#include "pulse_capture.h"
#include "station/station_form.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Ms;

constexpr double kPhraseSeconds = 1.5;
constexpr int kAmplitude = 16000;

// The phrase went on air whole, with the transmitter keyed around it.
void ExpectWholePhrase(const OnAir& air, double seconds) {
  ASSERT_EQ(air.edges.size(), 2u);
  EXPECT_TRUE(air.edges[0].keyed);
  ASSERT_TRUE(air.sound) << "nothing reached the air";
  EXPECT_NEAR(Seconds(air.sound->length()), seconds, 0.02);
  EXPECT_LT(Seconds(LongestQuietRun(air.samples, *air.sound)), 0.002) << "a gap on air";
  EXPECT_GE(air.firstArrived, air.edges[0].time - test::kStampPrecision);
  EXPECT_GE(air.edges[1].time, air.lastArrived - test::kStampPrecision)
      << "the transmitter was released during the phrase";
}

// What a logger's command needs to reach this session's keyer.
std::map<std::string, std::string> CommandEnvironment(const KeyerSession& session) {
  const std::string bin = fs::path(KELVADO_CTL).parent_path();
  return {{"XDG_RUNTIME_DIR", session.scratchFile("runtime")},
          {"PATH", bin + ":" + std::getenv("PATH")}};
}

struct Ran {
  int status = -1;
  std::string output, errors;
};

// Runs a command to its end, as a logger or the operator in a terminal would.
Ran RunToEnd(const KeyerSession& session, const std::vector<std::string>& argv,
             const std::string& directory = {}) {
  static int runs = 0;
  const std::string name = "command-" + std::to_string(++runs);
  LoggerCommand command(argv, {.environment = CommandEnvironment(session),
                               .directory = directory,
                               .output = session.scratchFile(name + ".out"),
                               .errors = session.scratchFile(name + ".err")});
  Ran ran;
  ran.status = command.wait().value_or(-1);
  ran.output = FileText(session.scratchFile(name + ".out"));
  ran.errors = FileText(session.scratchFile(name + ".err"));
  return ran;
}

std::unique_ptr<LoggerCommand> Start(const KeyerSession& session,
                                     const std::vector<std::string>& argv,
                                     const std::string& directory = {}) {
  return std::make_unique<LoggerCommand>(
      argv, ChildOptions{.environment = CommandEnvironment(session),
                         .directory = directory,
                         .output = session.scratchFile("started.out"),
                         .errors = session.scratchFile("started.err")});
}

void WriteStation(const KeyerSession& session, const std::string& section) {
  fs::create_directories(fs::path(session.settingsFile()).parent_path());
  std::ofstream(session.settingsFile()) << "[Station]\n" << section;
}

// Waits until the transmitter has been keyed after `since`; the time it was.
Clock::time_point WaitForKeying(const KeyerSession& session, Clock::time_point since) {
  std::vector<PttEdge> edges;
  const bool keyed = WaitUntil([&] {
    edges = EdgesSince(session.pttEdges(), since);
    return !edges.empty();
  });
  if (!keyed) throw std::runtime_error("the transmitter was not keyed");
  return edges.front().time;
}

// The transmitter's release after `since`, once it has come.
std::optional<Clock::time_point> WaitForRelease(const KeyerSession& session,
                                                Clock::time_point since) {
  std::optional<Clock::time_point> released;
  WaitUntil([&] {
    for (const PttEdge& edge : EdgesSince(session.pttEdges(), since)) {
      if (!edge.keyed) released = edge.time;
    }
    return released.has_value();
  });
  return released;
}

TEST(Loggers, KelvadoCtlPutsPhrasesOnAirAndWaitReturnsOnlyAfterTheRelease) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(kPhraseSeconds, 440, kAmplitude));
  session.start();

  std::unique_ptr<LoggerCommand> ctl;
  const OnAir air = Listen(session, [&] {
    ctl = Start(session, {KELVADO_CTL, "play", "1", "--wait"});
  });
  ExpectWholePhrase(air, kPhraseSeconds);
  ASSERT_EQ(ctl->wait(), 0) << FileText(session.scratchFile("started.err"));
  ASSERT_EQ(air.edges.size(), 2u);
  std::printf("[ figures  ] PTT released -> --wait returned %.1f ms\n",
              Ms(ctl->endedAt() - air.edges[1].time));
  EXPECT_GT(ctl->endedAt(), air.edges[1].time) << "--wait returned before the release";

  const Ran status = RunToEnd(session, {KELVADO_CTL, "status"});
  EXPECT_EQ(status.status, 0);
  EXPECT_EQ(status.output, "state=idle ptt=released repeat=off file=F1.wav\n");

  // Any common format as a phrase of its own, named from where the logger runs.
  const std::string contest = session.scratchFile("contest");
  fs::create_directory(contest);
  ASSERT_EQ(RunCommand({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", contest + "/cq.wav",
                        "synth", "1.0", "sine", "700", "vol", "0.5"})
                .status,
            0);
  std::unique_ptr<LoggerCommand> file;
  const OnAir cq = Listen(session, [&] {
    file = Start(session, {KELVADO_CTL, "--wait", "play", "cq.wav"}, contest);
  });
  ExpectWholePhrase(cq, 1.0);
  EXPECT_NEAR(test::ZeroCrossingFrequency(cq.samples, *cq.sound, kRate), 700, 14);
  EXPECT_EQ(file->wait(), 0) << FileText(session.scratchFile("started.err"));
  EXPECT_GT(file->endedAt(), cq.edges.back().time);
}

// SIGTERM or SIGINT while waiting stops the phrase as F9 does; the command returns once the
// transmitter has been released, and the keyer runs on.
TEST(Loggers, ASignalToAWaitingCommandStopsThePhraseAndTheKeyerRunsOn) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(5.0, 440, kAmplitude));
  session.start();
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const Clock::time_point started = Clock::now();
    const auto ctl = Start(session, {KELVADO_CTL, "--wait", "play", "1"});
    WaitForKeying(session, started);
    std::this_thread::sleep_for(300ms);
    const Clock::time_point signalled = Clock::now();
    kill(ctl->pid(), signal);
    EXPECT_EQ(ctl->wait(), 128 + signal);
    const std::optional<Clock::time_point> released = WaitForRelease(session, started);
    ASSERT_TRUE(released) << "the transmitter stays keyed";
    std::printf("[ figures  ] signal -> PTT released %.1f ms\n", Ms(*released - signalled));
    EXPECT_LT(*released - signalled, 2s) << "the phrase played on";
    EXPECT_GE(ctl->endedAt(), *released) << "the command ended before the release";
    EXPECT_TRUE(session.program().running());
  }
  EXPECT_TRUE(
      RunToEnd(session, {KELVADO_CTL, "status"}).output.starts_with("state=idle ptt=released"));
}

TEST(Loggers, RefusalsArePlainAndImmediate) {
  {
    // No keyer at all.
    TempDirectory empty;
    const Clock::time_point asked = Clock::now();
    LoggerCommand ctl(
        {KELVADO_CTL, "play", "1"},
        {.environment = {{"XDG_RUNTIME_DIR", empty.path()}}, .errors = empty / "errors"});
    EXPECT_EQ(ctl.wait(), 3);
    EXPECT_LT(ctl.endedAt() - asked, 2s);
    EXPECT_NE(FileText(empty / "errors").find("not running"), std::string::npos)
        << FileText(empty / "errors");
  }
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(kPhraseSeconds, 440, kAmplitude));
  session.start();
  const Clock::time_point begun = Clock::now();
  EXPECT_EQ(RunToEnd(session, {KELVADO_CTL, "off"}).status, 0);
  const Ran refused = RunToEnd(session, {KELVADO_CTL, "--wait", "play", "1"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors, "kelvado-ctl: Кельвадо выключен\n");
  EXPECT_EQ(RunToEnd(session, {KELVADO_CTL, "record", "2"}).status, 1) << "off means off";
  EXPECT_TRUE(EdgesSince(session.pttEdges(), begun).empty()) << "keyed while off";
  EXPECT_EQ(RunToEnd(session, {KELVADO_CTL, "on"}).status, 0);
  // Switching on opens the port, which sets its lines to the released level.
  const Clock::time_point on = Clock::now();
  const Ran absent = RunToEnd(session, {KELVADO_CTL, "play", "3"});
  EXPECT_EQ(absent.status, 1);
  EXPECT_EQ(absent.errors, "kelvado-ctl: Фраза 3 не записана (нет файла F3.wav)\n");
  const Ran unreadable = RunToEnd(session, {KELVADO_CTL, "play", "/no/such.wav"});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.errors.find("/no/such.wav"), std::string::npos);
  for (const std::vector<std::string>& usage : {std::vector<std::string>{KELVADO_CTL},
                                                {KELVADO_CTL, "status", "--wait"},
                                                {KELVADO_CTL, "play"},
                                                {KELVADO_CTL, "dance"},
                                                {KELVADO_CTL, "play-file", "a\nstop"}}) {
    EXPECT_EQ(RunToEnd(session, usage).status, 2) << usage.back();
  }
  EXPECT_TRUE(EdgesSince(session.pttEdges(), on).empty()) << "a refused request keyed";
  EXPECT_TRUE(session.messageBoxes().empty()) << "a logger's request put up a box";
  EXPECT_FALSE(fs::exists(session.workFile("F2.wav"))) << "a recording began while off";
}

// TLF runs `./play_vk FILE` from its contest folder through the shell, takes the message as
// sent when it returns, and stops it with `pkill -SIGTERM -n play_vk`, also after it ended.
TEST(Loggers, TlfPlaysMessagesThroughPlayVkAndStopsThemWithPkill) {
  KeyerSession session;
  session.start();
  const std::string contest = session.scratchFile("cqww");
  fs::create_directory(contest);
  fs::create_symlink(KELVADO_CTL, contest + "/play_vk");
  test::WriteWave(contest + "/cq.wav", Tone(kPhraseSeconds, 440, kAmplitude));
  test::WriteWave(contest + "/long.wav", Tone(5.0, 440, kAmplitude));

  std::unique_ptr<LoggerCommand> play;
  const OnAir air = Listen(session, [&] {
    play = Start(session, {"/bin/sh", "-c", "./play_vk " + contest + "/cq.wav"}, contest);
  });
  ExpectWholePhrase(air, kPhraseSeconds);
  EXPECT_EQ(play->wait(), 0) << FileText(session.scratchFile("started.err"));
  EXPECT_GT(play->endedAt(), air.edges.back().time) << "TLF would go on before the release";
  // ESC after the message ended finds no play_vk, and never the keyer.
  RunCommand({"pkill", "-SIGTERM", "-n", "play_vk"});
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(session.program().running()) << "pkill play_vk ended the keyer";

  const Clock::time_point started = Clock::now();
  const auto stopped = Start(session, {"/bin/sh", "-c", "./play_vk long.wav"}, contest);
  WaitForKeying(session, started);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(RunCommand({"pkill", "-SIGTERM", "-n", "play_vk"}).status, 0);
  EXPECT_NE(stopped->wait(), 0);
  const std::optional<Clock::time_point> released = WaitForRelease(session, started);
  ASSERT_TRUE(released);
  EXPECT_LT(*released - started, 3s) << "the message played on after ESC";
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(session.program().running());
  EXPECT_TRUE(
      RunToEnd(session, {KELVADO_CTL, "status"}).output.starts_with("state=idle ptt=released"));
}

// CQRLOG runs `voice_keyer.sh F1` ... `F10` without waiting; F1-F4 are the keyer's phrases.
TEST(Loggers, CqrlogsVoiceKeyerScriptPlaysPhrasesOneToFour) {
  KeyerSession session;
  test::WriteWave(session.workFile("F2.wav"), Tone(kPhraseSeconds, 440, kAmplitude));
  session.start();
  const std::string script = KELVADO_VOICE_KEYER_SCRIPT;
  std::unique_ptr<LoggerCommand> f2;
  const OnAir air = Listen(session, [&] { f2 = Start(session, {script, "F2"}); });
  ExpectWholePhrase(air, kPhraseSeconds);
  EXPECT_EQ(f2->wait(), 0);
  EXPECT_LT(f2->endedAt(), air.edges.back().time) << "CQRLOG does not wait for the phrase";

  const Clock::time_point begun = Clock::now();
  for (const char* key : {"F5", "F9", "F10", ""})
    EXPECT_EQ(RunToEnd(session, {script, key}).status, 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(EdgesSince(session.pttEdges(), begun).empty()) << "a key beyond F4 keyed";
}

// The rigctld front set up in the "Станция" window: Hamlib's own client puts phrase 1 on air
// with send_voice_mem and reads the frequency from the dummy rigctld behind the front.
TEST(Loggers, TheRigctldFrontServesHamlibClientsAndPassesTheRestToRigctld) {
  const int front = FreeTcpPort(), rig = FreeTcpPort();
  ChildProcess rigctld(
      {"rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", std::to_string(rig)});
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(kPhraseSeconds, 440, kAmplitude));
  test::WriteWave(session.workFile("F2.wav"), Tone(5.0, 440, kAmplitude));
  session.start();
  session.openTrayMenu();
  session.chooseMenuEntry("mnStation");
  const std::optional<std::string> window = WaitForWindow(session.display(), "^Станция$");
  ASSERT_TRUE(window) << session.programOutput();
  session.clickControl(*window, "chRigFront", StationForm());
  session.typeInto(*window, "cbRigFrontListen", "127.0.0.1:" + std::to_string(front),
                   StationForm());
  session.typeInto(*window, "cbRigFrontUpstream", "127.0.0.1:" + std::to_string(rig),
                   StationForm());
  session.press({"Return"});  // "Запомнить"
  ASSERT_TRUE(WaitForNoWindow(session.display(), "^Станция$"));
  EXPECT_NE(FileText(session.settingsFile()).find("RigFront=1"), std::string::npos)
      << FileText(session.settingsFile());

  const std::string address = "127.0.0.1:" + std::to_string(front);
  ASSERT_TRUE(WaitUntil([&] {
    return RunCommand({"rigctl", "-m", "2", "-r", address, "f"}).output == "145000000\n";
  })) << "the frequency query does not pass through\n"
      << FileText(session.settingsFile()) << session.programOutput()
      << session.messageBoxes().size();

  std::unique_ptr<LoggerCommand> rigctl;
  const OnAir air = Listen(session, [&] {
    rigctl = Start(session, {"rigctl", "-m", "2", "-r", address, "send_voice_mem", "1"});
  });
  ExpectWholePhrase(air, kPhraseSeconds);
  EXPECT_EQ(rigctl->wait(), 0);

  // rigctl of Hamlib 4.5 has no stop_voice_mem; CQRLOG sends it as it is written here.
  const Clock::time_point started = Clock::now();
  RawConnection logger = RawConnection::Tcp(front);
  logger.send("+\\send_voice_mem 2\n");
  EXPECT_EQ(logger.receiveLines(2), "send_voice_mem: 2\nRPRT 0\n");
  WaitForKeying(session, started);
  logger.send("+\\stop_voice_mem\n");
  EXPECT_EQ(logger.receiveLines(2), "stop_voice_mem:\nRPRT 0\n");
  const std::optional<Clock::time_point> released = WaitForRelease(session, started);
  ASSERT_TRUE(released);
  EXPECT_LT(*released - started, 3s);
  logger.send("|f\n");
  EXPECT_EQ(logger.receiveLines(), "get_freq:|Frequency: 145000000|RPRT 0\n");
}

// Broken and hostile clients on both channels: overlong lines, binary bytes, a line never
// ended, answers never read, connections dropped mid-line or while a phrase is waited for.
// Each is refused plainly or forgotten; nothing keys, nothing stops, no box appears, and the
// keyer serves the next.
TEST(Loggers, MalformedAndOversizedRequestsChangeNothing) {
  const int front = FreeTcpPort();
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(kPhraseSeconds, 440, kAmplitude));
  WriteStation(session, "RigFront=1\nRigFrontListen=" + std::to_string(front) + "\n");
  session.start();
  const Clock::time_point begun = Clock::now();

  RawConnection control = RawConnection::Unix(session.controlSocket());
  control.send(std::string(20000, 'x') + "\nplay 7\n" + std::string("\0\xff\x01 play 1\n", 11));
  for (int line = 0; line < 3; ++line) {
    EXPECT_TRUE(control.receiveLines().starts_with("error request ")) << line;
  }
  control.send("status\n");
  EXPECT_TRUE(control.receiveLines().starts_with("state=idle ptt=released"));
  RawConnection unended = RawConnection::Unix(session.controlSocket());
  unended.send(std::string(100000, 'p'));
  RawConnection half = RawConnection::Unix(session.controlSocket());
  half.send("play");
  half.drop();

  RawConnection rig = RawConnection::Tcp(front);
  rig.send(std::string(5000, 'F') + "\n");
  EXPECT_EQ(rig.receiveLines(), "RPRT -1\n");
  rig.send(std::string("\x01\x02T 1\0\n", 7));
  EXPECT_EQ(rig.receiveLines(), "RPRT -1\n");
  rig.send("\\send_voice_mem 9\nf\n");
  EXPECT_EQ(rig.receiveLines(2), "RPRT -1\nRPRT -11\n") << "no rigctld behind it\n"
                                                        << session.programOutput();
  RawConnection rig_half = RawConnection::Tcp(front);
  rig_half.send("\\send_voice_me");
  rig_half.drop();
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(EdgesSince(session.pttEdges(), begun).empty()) << "a malformed request keyed";

  // A client that asks and never reads its answers holds nothing up: the answers pile up
  // in the keyer, never its event loop.
  RawConnection deaf = RawConnection::Unix(session.controlSocket());
  std::string requests;
  for (int request = 0; request < 5000; ++request) requests += "status\n";
  deaf.send(requests);

  // A client that waits for a phrase and goes away: the phrase plays out whole.
  RawConnection gone = RawConnection::Unix(session.controlSocket());
  const OnAir air = Listen(session, [&] {
    gone.send("wait play 1\n");
    gone.receiveLines();
    gone.drop();
  });
  ExpectWholePhrase(air, kPhraseSeconds);

  rig.send("q\n");
  EXPECT_EQ(rig.receiveLines(), "RPRT 0\n");
  EXPECT_TRUE(rig.closedByPeer());
  EXPECT_TRUE(session.program().running());
  EXPECT_TRUE(session.messageBoxes().empty());
  EXPECT_EQ(RunToEnd(session, {KELVADO_CTL, "status"}).status, 0)
      << "the next client is not served";
}

// The channel's folder must be the operator's own: a link put there is refused, the
// operator is told, and the command says so rather than talking to whatever it points at.
TEST(Loggers, AControlFolderThatIsALinkIsRefused) {
  KeyerSession session;
  const std::string elsewhere = session.scratchFile("elsewhere");
  fs::create_directory(elsewhere);
  fs::create_symlink(elsewhere, session.scratchFile("runtime") + "/kelvado");
  session.begin();
  session.answerErrorBox();
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "the keyer listened where the link points";
  const Ran ctl = RunToEnd(session, {KELVADO_CTL, "status"});
  EXPECT_EQ(ctl.status, 3);
  EXPECT_NE(ctl.errors.find("is a link"), std::string::npos) << ctl.errors;
  EXPECT_TRUE(session.program().running());
}

}  // namespace
}  // namespace kelvado::e2e

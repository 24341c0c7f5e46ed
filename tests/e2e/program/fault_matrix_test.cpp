// The fault matrix on the real program: each fault made real, and afterwards the same
// promise checked every time: the transmitter released, no phrase, preset or settings file
// lost or truncated, the keyer still running, and an error box where the operator must know.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "program/keyer_session.h"
#include "program/mounted_folder.h"
#include "program/sound_checks.h"
#include "pulse_daemon.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The files that must come out of every fault as they went in (or, for a phrase that was
// being recorded, either as before or a whole new recording).
std::map<std::string, std::string> Snapshot(const KeyerSession& session,
                                            const std::vector<std::string>& names) {
  std::map<std::string, std::string> files;
  for (const std::string& name : names) {
    if (fs::exists(session.workFile(name))) files[name] = FileText(session.workFile(name));
  }
  return files;
}

bool ErrorBoxShown(const KeyerSession& session) {
  for (const std::string& window : FindWindows(session.display(), "^Кельвадо$")) {
    const std::optional<Rect> place = WindowGeometry(session.display(), window);
    if (place && place->height > 48) return true;
  }
  return false;
}

// Answers the error boxes an exit brings, one after another, until the program has ended;
// how many there were.
int AnswerBoxesUntilEnded(KeyerSession& session) {
  int answered = 0;
  while (WaitUntil([&] { return !session.program().running() || ErrorBoxShown(session); }) &&
         session.program().running()) {
    session.answerErrorBox();
    ++answered;
  }
  return answered;
}

std::string WorkFolder(const KeyerSession& session) {
  return fs::path(session.workFile("F1.wav")).parent_path();
}

// The names in a folder, sorted.
std::vector<std::string> FolderContents(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void ExpectReleasedAndRunning(KeyerSession& session) {
  if (ErrorBoxShown(session)) session.answerErrorBox();
  std::this_thread::sleep_for(300ms);  // a poll or two
  const auto edges = session.pttEdges();
  EXPECT_TRUE(edges.empty() || !edges.back().keyed) << "the transmitter is left keyed";
  EXPECT_TRUE(session.program().running()) << session.programOutput();
  session.press({"F11"});  // and it answers
  EXPECT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Red); }));
}

struct FileFault {
  const char* what;
  const char* file;     // put into the working folder before the start
  std::string content;  // its bytes
  const char* key;      // what the operator presses then
  bool box;             // the operator must be told
};

std::string WaveBytes(const std::vector<int16_t>& samples, const std::string& path) {
  test::WriteWave(path, samples);
  return FileText(path);
}

// Phrase files and templates that are not what they should be: refused with a box, the
// transmitter not left keyed, and the phrase recorded before kept.
TEST(FaultMatrix, BadPhraseAndTemplateFiles) {
  const std::string scratch = "/tmp/kelvado-fault-wave.wav";
  const std::string good = WaveBytes(Tone(0.5, 440, 12000), scratch);
  const FileFault cases[] = {
      {"phrase empty", "F1.wav", "", "F1", true},
      {"phrase truncated", "F1.wav", good.substr(0, 30), "F1", true},
      {"phrase corrupt", "F1.wav", "RIFF\x10\0\0\0WAVEgarbage-garbage-garbage", "F1", true},
      {"phrase of another format", "F1.wav", "%PDF-1.4 not a sound", "F1", true},
      {"template missing", nullptr, "", "F5", true},
      {"template empty", "signature.wav", "", "F5", true},
      {"template corrupt", "signature.wav", "RIFF\x04\0\0\0WAVE", "F5", true},
      {"template of another format", "signature.wav", "plain text", "F5", true},
  };
  for (const FileFault& c : cases) {
    SCOPED_TRACE(c.what);
    KeyerSession session;
    if (c.file) {
      std::ofstream(session.workFile(c.file), std::ios::binary | std::ios::trunc) << c.content;
    }
    if (std::string(c.key) == "F5") std::ofstream(session.workFile("F1.wav")) << good;
    session.start();
    // Without a template at the start the keyer would work in its own data folder: this one
    // goes while it runs.
    if (!c.file) fs::remove(session.workFile("signature.wav"));
    const auto before = Snapshot(session, {"F1.wav", "signature.wav"});
    session.press({c.key});
    EXPECT_TRUE(WaitUntil([&] { return ErrorBoxShown(session); }) == c.box) << "no error box";
    ExpectReleasedAndRunning(session);
    EXPECT_EQ(Snapshot(session, {"F1.wav", "signature.wav"}), before) << "a file was changed";
  }
}

// Settings and preset files holding garbage, binary bytes or a 1 MB line: the keyer starts,
// keys as configured, and writes them back whole at the end.
TEST(FaultMatrix, GarbageInTheSettingsAndPresetFiles) {
  const std::string binary("\x00\xff\x01[TfmMain]\x00\r\n=\x7f", 16);
  const std::string long_line = "[TfmMain]\ncbAdress_Text=" + std::string(1 << 20, '7') + "\n";
  for (const auto& [what, content] : std::vector<std::pair<const char*, std::string>>{
           {"garbage", "this is not a settings file at all\n[[[===\n"},
           {"binary", binary},
           {"a 1 MB line", long_line}}) {
    SCOPED_TRACE(what);
    KeyerSession session;
    fs::create_directories(fs::path(session.settingsFile()).parent_path());
    std::ofstream(session.settingsFile(), std::ios::binary) << content;
    for (const char* preset : {"RecMix.dat", "PlayMix.dat", "TransMix.dat"})
      std::ofstream(session.workFile(preset), std::ios::binary) << content;
    test::WriteWave(session.workFile("F1.wav"), Tone(0.3, 440, 12000));
    session.start();
    session.press({"F1"});
    EXPECT_TRUE(WaitUntil([&] {
      const auto edges = session.pttEdges();
      return edges.size() >= 2 && !edges.back().keyed;
    })) << "the phrase is not keyed as configured";
    EXPECT_EQ(session.program().stop(SIGTERM), 0) << session.programOutput();
    for (const char* preset : {"RecMix.dat", "PlayMix.dat", "TransMix.dat"})
      EXPECT_EQ(fs::file_size(session.workFile(preset)), 1000u) << preset;
    EXPECT_NE(FileText(session.settingsFile()).find("[TfmMain]"), std::string::npos);
  }
}

// A small file system mounted over the working folder fills up while a recording is saved,
// or while the silence is cut from it once saved: the error box tells, the phrase recorded
// before is kept whole and nothing is left behind.
TEST(FaultMatrix, DiskFullDuringTheSaveAndTheTrimOfARecording) {
  const struct {
    const char* what;
    const char* size;
    std::function<void()> speak;  // into the microphone, between F5 and F9
  } cases[] = {
      // 5 s of sound, 220 KB: well over the 130 KB free.
      {"save", "160k", [] { std::this_thread::sleep_for(5s); }},
      // A 4 s tone: room for the saved recording (180 KB, up to 250 KB) but not for its
      // trimmed copy beside it.
      {"trim", "280k",
       [] {
         const std::string microphone = "/tmp/kelvado-fault-microphone.wav";
         test::WriteWave(microphone, Tone(4.0, 440, 16000));
         ASSERT_EQ(RunCommand({"paplay", "-d", "mic", microphone}).status, 0);
       }},
  };
  const std::string old_phrase = WaveBytes(Tone(0.5, 440, 12000), "/tmp/kelvado-fault-old.wav");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeyerSession session;
    const auto disk = MountedFolder::SmallDisk(WorkFolder(session), c.size);
    ASSERT_TRUE(disk.mounted()) << "cannot mount here";
    std::ofstream(session.workFile("F1.wav"), std::ios::binary) << old_phrase;
    fs::copy_file(KELVADO_TEMPLATE_WAV, session.workFile("signature.wav"));
    session.start();
    session.press({"F5"});
    ASSERT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Orange); }));
    c.speak();
    session.press({"F9"});
    EXPECT_TRUE(WaitUntil([&] { return ErrorBoxShown(session); })) << "the full disk went untold";
    ExpectReleasedAndRunning(session);
    EXPECT_TRUE(FileText(session.workFile("F1.wav")) == old_phrase) << "the phrase was changed";
    EXPECT_EQ(FolderContents(WorkFolder(session)),
              (std::vector<std::string>{"F1.wav", "signature.wav"}))
        << "an unfinished file is left";
  }
}

// The settings file and the mixer presets cannot be written, on a full disk or a read-only
// folder: when the settings window stores its settings, and at the exit, which writes both
// (a preset captured in the window included). Each failure is told in a box, the window
// stays open when its save failed, the exit still ends the program, and every file keeps
// what it held.
TEST(FaultMatrix, SettingsAndPresetWritesThatFail) {
  const struct {
    const char* what;
    bool read_only;  // else the disk is full
    bool at_exit;    // else the settings window stores them
  } cases[] = {
      {"disk full, settings window", false, false},
      {"read-only, settings window", true, false},
      {"disk full, exit", false, true},
      {"read-only, exit", true, true},
  };
  const std::vector<std::string> presets = {"RecMix.dat", "PlayMix.dat", "TransMix.dat"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeyerSession session;
    const auto config =
        MountedFolder::SmallDisk(fs::path(session.settingsFile()).parent_path(), "64k");
    const auto work = MountedFolder::SmallDisk(WorkFolder(session), "64k");
    ASSERT_TRUE(config.mounted() && work.mounted()) << "cannot mount here";
    std::ofstream(session.settingsFile()) << "[TfmMain]\nsePorog_Value=42\n";
    for (const std::string& preset : presets)
      std::ofstream(session.workFile(preset), std::ios::binary) << std::string(1000, '\x05');
    fs::copy_file(KELVADO_TEMPLATE_WAV, session.workFile("signature.wav"));
    session.start();
    const std::string window = session.openSettingsWindow();
    session.clickControl(window, "sbMixerRecive");  // captured anew: the exit writes it
    if (c.at_exit) {
      session.press({"Escape"});
      ASSERT_TRUE(WaitForNoWindow(session.display(), "^Настройки$"));
    }
    const auto presets_before = Snapshot(session, presets);
    const std::string settings_before = FileText(session.settingsFile());
    for (const MountedFolder* disk : {&config, &work})
      c.read_only ? disk->makeReadOnly() : disk->fill();

    if (c.at_exit) {
      session.openTrayMenu();
      session.chooseMenuEntry("mnExit");
      EXPECT_GE(AnswerBoxesUntilEnded(session), 1) << "the failed writes went untold";
      EXPECT_EQ(session.program().waitForExit(10s), 0) << session.programOutput();
      const auto edges = session.pttEdges();
      EXPECT_TRUE(edges.empty() || !edges.back().keyed) << "the transmitter is left keyed";
    } else {
      session.typeInto(window, "sePorog", "77");
      session.press({"Escape"});
      EXPECT_TRUE(WaitUntil([&] { return ErrorBoxShown(session); })) << "the failure went untold";
      ExpectReleasedAndRunning(session);
      EXPECT_FALSE(FindWindows(session.display(), "^Настройки$").empty())
          << "the window closed on settings never stored";
    }
    EXPECT_EQ(Snapshot(session, presets), presets_before) << "a preset file was changed";
    EXPECT_EQ(FileText(session.settingsFile()), settings_before) << "the settings file changed";
  }
}

// The keyer killed outright during a recording: the phrase recorded before survives, and
// the unfinished recording is never taken for a phrase at the next start.
TEST(FaultMatrix, KilledDuringARecording) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.5, 440, 12000));
  const std::string old_phrase = FileText(session.workFile("F1.wav"));
  session.start();
  session.press({"F5"});
  ASSERT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Orange); }));
  std::this_thread::sleep_for(1s);
  session.program().stop(SIGKILL);
  EXPECT_TRUE(FileText(session.workFile("F1.wav")) == old_phrase) << "the phrase was changed";
  session.start();
  const auto edges_before = session.pttEdges().size();
  session.press({"F1"});
  EXPECT_TRUE(WaitUntil([&] {
    const auto edges = session.pttEdges();
    return edges.size() >= edges_before + 2 && !edges.back().keyed;
  }));
  EXPECT_TRUE(FileText(session.workFile("F1.wav")) == old_phrase) << "the phrase was changed";
}

// A USB adapter unplugged while it keys the transmitter: the pseudo terminal standing in for
// the port closes under the keyer in the middle of a phrase. The error box tells, the keyer
// goes on, F1 says plainly that the port is missing, and keys it again once it is back.
TEST(FaultMatrix, SerialPortVanishesWhileKeyed) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(2.0, 440, 12000));
  session.start();
  session.press({"F1"});
  ASSERT_TRUE(WaitUntil([&] { return session.pttEdges().back().keyed; }));
  session.unplug(KeyerSession::kComOne);
  EXPECT_TRUE(WaitUntil([&] { return ErrorBoxShown(session); })) << "the lost port went untold";
  EXPECT_FALSE(session.serialPortOpen()) << "the dead port is held";
  ExpectReleasedAndRunning(session);
  session.press({"F11"});  // on again

  Clock::time_point pressed = Clock::now();
  session.press({"F1"});
  EXPECT_TRUE(WaitUntil([&] { return ErrorBoxShown(session); })) << "F1 without a port is untold";
  ExpectReleasedAndRunning(session);
  EXPECT_TRUE(EdgesSince(session.pttEdges(), pressed).empty()) << "keyed without a port";
  session.press({"F11"});

  session.plugIn(KeyerSession::kComOne);
  pressed = Clock::now();
  session.press({"F1"});
  EXPECT_TRUE(WaitUntil([&] {
    const auto edges = EdgesSince(session.pttEdges(), pressed);
    return edges.size() >= 2 && !edges.back().keyed;
  })) << "the port back is not keyed\n"
      << session.programOutput();
  EXPECT_FALSE(ErrorBoxShown(session));
  EXPECT_TRUE(session.serialPortOpen());
}

// The sound server goes away while the keyer is idle, plays a phrase or records one, and
// comes back (a server of the test's own, so that nothing beside it is disturbed). The
// transmitter is released at once, the operator is told when a phrase or a recording was
// lost, a failed recording costs the phrase recorded before nothing, and once the server is
// back the next F1 plays the phrase whole.
TEST(FaultMatrix, SoundServerGoesAwayAndComesBack) {
  constexpr auto kPhrase = 4s;
  const struct {
    const char* what;
    const char* key;  // what runs when the server goes: nothing, a play or a recording
  } cases[] = {{"idle", nullptr}, {"playing", "F1"}, {"recording", "F5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::PrivatePulseDaemon server;
    KeyerSession session;
    test::WriteWave(session.workFile("F1.wav"),
                    Tone(std::chrono::duration<double>(kPhrase).count(), 440, 12000));
    const std::string old_phrase = FileText(session.workFile("F1.wav"));
    session.start(server.clientEnvironment());
    if (c.key) {
      session.press({c.key});
      ASSERT_TRUE(WaitUntil([&] {
        return c.key == std::string("F1") ? session.pttEdges().back().keyed
                                          : session.trayIconShows(KeyerSession::Tint::Orange);
      })) << "the phrase does not start";
    }
    server.stop();
    // Idle, the keyer learns of it at the next phrase; a recording ends at the stop key.
    session.press({c.key ? "F9" : "F1"});
    EXPECT_TRUE(WaitUntil([&] { return ErrorBoxShown(session); })) << "the lost sound went untold";
    while (ErrorBoxShown(session)) session.answerErrorBox();
    ExpectReleasedAndRunning(session);
    EXPECT_TRUE(FileText(session.workFile("F1.wav")) == old_phrase) << "the phrase was changed";

    server.start();
    session.press({"F11"});  // on again
    const Clock::time_point pressed = Clock::now();
    session.press({"F1"});
    std::vector<PttEdge> edges;
    EXPECT_TRUE(WaitUntil(
        [&] {
          edges = EdgesSince(session.pttEdges(), pressed);
          return edges.size() >= 2 && !edges.back().keyed;
        },
        kPhrase + 10s))
        << "F1 does not play once the server is back\n"
        << session.programOutput();
    if (edges.size() >= 2) {
      EXPECT_GE(edges[1].time - edges[0].time, kPhrase - 500ms) << "the phrase was cut";
    }
    EXPECT_FALSE(ErrorBoxShown(session)) << "an error once the server is back";
  }
}

}  // namespace
}  // namespace kelvado::e2e

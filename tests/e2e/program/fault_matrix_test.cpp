// The fault matrix on the real program: each fault made real, and afterwards the same
// promise checked every time: the transmitter released, no phrase, preset or settings file
// lost or truncated, the keyer still running, and an error box where the operator must know.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "program/keyer_session.h"
#include "program/sound_checks.h"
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

// A small file system mounted over the working folder fills up during a recording's save:
// the error box tells, and the phrase recorded before is kept whole.
TEST(FaultMatrix, DiskFullDuringTheSaveOfARecording) {
  KeyerSession session;
  const std::string work = fs::path(session.workFile("F1.wav")).parent_path();
  const std::string old_phrase = WaveBytes(Tone(0.5, 440, 12000), "/tmp/kelvado-fault-old.wav");
  ASSERT_EQ(::mount("tmpfs", work.c_str(), "tmpfs", 0, "size=160k"), 0) << "cannot mount here";
  std::ofstream(session.workFile("F1.wav"), std::ios::binary) << old_phrase;
  fs::copy_file(KELVADO_TEMPLATE_WAV, session.workFile("signature.wav"));
  session.start();
  session.press({"F5"});
  ASSERT_TRUE(WaitUntil([&] { return session.trayIconShows(KeyerSession::Tint::Orange); }));
  std::this_thread::sleep_for(3s);  // 130 KB of sound: more than is free
  session.press({"F9"});
  EXPECT_TRUE(WaitUntil([&] { return ErrorBoxShown(session); })) << "the full disk went untold";
  ExpectReleasedAndRunning(session);
  EXPECT_EQ(FileText(session.workFile("F1.wav")), old_phrase);
  EXPECT_EQ(session.program().stop(SIGTERM), 0);
  ::umount2(work.c_str(), MNT_DETACH);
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
  EXPECT_EQ(FileText(session.workFile("F1.wav")), old_phrase);
  session.start();
  const auto edges_before = session.pttEdges().size();
  session.press({"F1"});
  EXPECT_TRUE(WaitUntil([&] {
    const auto edges = session.pttEdges();
    return edges.size() >= edges_before + 2 && !edges.back().keyed;
  }));
  EXPECT_EQ(FileText(session.workFile("F1.wav")), old_phrase);
}

}  // namespace
}  // namespace kelvado::e2e

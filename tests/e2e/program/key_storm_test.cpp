// A storm of operator actions against the real program for a few minutes: function keys,
// tray clicks, menu commands and dialog answers at random, also while the confirmation, the
// About box, the settings window or an error box is open. Afterwards the keyer must still be
// running and answering, its transmitter released, a phrase must still go on air whole (a
// stop left busy would refuse it), and every phrase file must be a whole wave file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "program/keyer_session.h"
#include "program/logger_tools.h"
#include "support/polling.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<int16_t> Tone(double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 16) % 2 ? 12000 : -12000;
  return samples;
}

// A phrase file as the keyer writes it: the canonical header, sizes that match the file.
bool WholeWave(const std::string& path) {
  const std::string bytes = test::ReadBytes(path);
  return bytes.size() >= 44 && bytes.compare(0, 4, "RIFF") == 0 &&
         bytes.compare(8, 4, "WAVE") == 0 && test::Le32At(bytes, 4) == bytes.size() - 8 &&
         test::Le32At(bytes, 40) == bytes.size() - 44;
}

// The program's windows on the screen, for a failure's message.
std::string ProgramWindows(KeyerSession& session) {
  std::string list;
  for (const std::string& window : WindowsOfProcess(session.display(), session.program().pid())) {
    const std::optional<Rect> place = WindowGeometry(session.display(), window);
    list += "window \"" + WindowTitle(session.display(), window) + "\"";
    if (place) list += " " + std::to_string(place->width) + "x" + std::to_string(place->height);
    list += "\n";
  }
  return list;
}

// The keyer's own account of its state, from its control socket: answered only by a live
// event loop, and touching neither the transmitter nor the screen. Empty when unanswered.
std::string KeyerStatus(const KeyerSession& session) {
  try {
    RawConnection connection = RawConnection::Unix(session.controlSocket());
    connection.send("status\n");
    return connection.receiveLines(1, 3s);
  } catch (const std::runtime_error&) {
    return {};
  }
}

// The files of recordings under way: each records into a file of its own, "~F1.wav.XXXXXX".
std::set<std::string> RecordingFiles(const KeyerSession& session) {
  std::set<std::string> names;
  for (const auto& entry :
       fs::directory_iterator(fs::path(session.workFile("F1.wav")).parent_path()))
    if (entry.path().filename().string().starts_with("~F")) names.insert(entry.path().filename());
  return names;
}

class Storm {
 public:
  Storm(KeyerSession& session, uint32_t seed) : session_(session), random_(seed) {}

  void act() {
    const int roll = pick(100);
    if (roll < 30) {
      press("F" + std::to_string(1 + pick(4)));  // play
    } else if (roll < 42) {
      press("F" + std::to_string(5 + pick(4)));  // record: the confirmation opens
    } else if (roll < 55) {
      press("F9");
    } else if (roll < 60) {
      press(pick(2) ? "F10" : "F11");
    } else if (roll < 68) {
      clickTray(1);
    } else if (roll < 80) {
      menuCommand();
    } else {
      answerDialogs();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pick(250)));
  }

  // Answers whatever dialog is open, newest first, until none is left.
  void answerAll() {
    for (int round = 0; round < 20 && answerDialogs(); ++round) std::this_thread::sleep_for(100ms);
  }

  int menuFailures() const { return menu_failures_; }
  int dialogsAnswered() const { return dialogs_answered_; }

 private:
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  void press(const std::string& key) { session_.press({key}); }

  void clickTray(int button) {
    const Rect icon = session_.trayIcon();
    Click(session_.display(), icon.x + icon.width / 2, icon.y + icon.height / 2, button);
  }

  void menuCommand() {
    static const std::vector<std::string> kEntries = {
        "mnOnOff", "mnF1", "mnF2", "mnF4", "mnF5", "mnF6", "mnF9", "mnSetup", "mnAbout"};
    try {
      session_.openTrayMenu();
      session_.chooseMenuEntry(
          kEntries[static_cast<size_t>(pick(static_cast<int>(kEntries.size())))]);
    } catch (const std::runtime_error&) {
      // A menu that a dialog's opening or a click took away again: the storm goes on, and the
      // checks at the end tell whether the keyer still answers.
      ++menu_failures_;
      press("Escape");
    }
  }

  // One answer to each open dialog: the confirmation, About, the settings window and the
  // error box, with Enter or Esc at random.
  bool answerDialogs() {
    std::vector<std::string> open = session_.messageBoxes();
    for (const char* title : {"^Вы уверены", "^О программе", "^Настройки$", "^Станция$"}) {
      for (const std::string& window : FindWindows(session_.display(), title))
        open.push_back(window);
    }
    for (const std::string& window : open) {
      try {
        FocusWindow(session_.display(), window);
        press(pick(2) ? "Return" : "Escape");
        ++dialogs_answered_;
      } catch (const std::runtime_error&) {
        // Gone by itself meanwhile.
      }
    }
    return !open.empty();
  }

  KeyerSession& session_;
  std::mt19937 random_;
  int menu_failures_ = 0;
  int dialogs_answered_ = 0;
};

TEST(KeyStorm, TheKeyerComesThroughMinutesOfRandomActionsWhole) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(0.3));
  test::WriteWave(session.workFile("F2.wav"), Tone(1.2));
  test::WriteBytes(session.workFile("F3.wav"), "not a sound file at all");  // an error box
  // F4 missing: another error box, until a recording makes it.
  fs::create_directories(fs::path(session.settingsFile()).parent_path());
  test::WriteBytes(session.settingsFile(), "[TfmMain]\nchConfRecord_Checked=True\n");
  session.start();

  const char* seconds_text = std::getenv("KELVADO_STORM_SECONDS");
  const auto length = std::chrono::seconds(seconds_text ? std::atoi(seconds_text) : 150);
  const char* seed_text = std::getenv("KELVADO_STORM_SEED");  // to replay a storm
  const uint32_t seed = seed_text ? static_cast<uint32_t>(std::strtoul(seed_text, nullptr, 10))
                                  : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  Storm storm(session, seed);
  int actions = 0;
  int last_answered = 0;  // the action after which the event loop last answered
  for (const auto end = Clock::now() + length; Clock::now() < end; ++actions) {
    storm.act();
    ASSERT_TRUE(session.program().running()) << "after " << actions << " actions\n"
                                             << session.programOutput();
    if (actions % 10 != 0) continue;
    // Switched off, the keyer has no key left to stop a recording with, so none may run: a
    // recording's file there before and after the keyer says it is off ran while it was.
    const std::set<std::string> recordings = RecordingFiles(session);
    const std::string status = KeyerStatus(session);
    if (!status.empty()) last_answered = actions;
    if (!recordings.empty() && status.starts_with("state=off")) {
      for (const std::string& name : RecordingFiles(session))
        ASSERT_FALSE(recordings.contains(name))
            << "recording into " << name << " while switched off, after " << actions << " actions";
    }
  }
  std::printf(
      "%d actions with seed %u; %d dialogs answered; %d menus gone before a choice; the event "
      "loop last answered after action %d\n",
      actions, seed, storm.dialogsAnswered(), storm.menuFailures(), last_answered);

  // The final stop: the tray menu closed (Enter on an entry that is disabled leaves it open,
  // holding the keyboard), every dialog answered, the keyer on (as it says itself), F9.
  session.press({"Escape"});
  storm.answerAll();
  if (KeyerStatus(session).starts_with("state=off")) session.press({"F11"});
  session.press({"F9"});
  storm.answerAll();
  EXPECT_TRUE(WaitUntil([&] {
    const auto edges = session.pttEdges();
    return edges.empty() || !edges.back().keyed;
  })) << "the transmitter is left keyed after the final stop";

  for (const char* name : {"F1.wav", "F2.wav", "F4.wav"}) {
    const std::string path = session.workFile(name);
    if (fs::exists(path)) {
      EXPECT_TRUE(WholeWave(path)) << name << " is not a whole wave file";
    }
  }
  EXPECT_TRUE(fs::exists(session.workFile("F2.wav"))) << "a phrase was lost";
  const std::string f3 = session.workFile("F3.wav");
  EXPECT_TRUE(test::ReadBytes(f3) == "not a sound file at all" || WholeWave(f3))
      << "F3.wav is neither as it was nor a whole recording";

  // A phrase still goes on air, keyed and then released once it has played: a stop left
  // busy would refuse it.
  test::WriteWave(session.workFile("F1.wav"), Tone(0.3));
  const size_t before = session.pttEdges().size();
  session.press({"F1"});
  EXPECT_TRUE(WaitUntil([&] {
    const auto edges = session.pttEdges();
    return edges.size() >= before + 2 && !edges.back().keyed;
  })) << "F1 after the storm did not key and release the transmitter; "
      << session.pttEdges().size() - before << " edges since, " << session.messageBoxes().size()
      << " message boxes open; the keyer says: " << KeyerStatus(session) << "\n"
      << ProgramWindows(session) << session.programOutput();
  EXPECT_TRUE(session.program().running()) << session.programOutput();
  if (HasFailure()) {
    // Where each of the keyer's threads is, should its event loop be held.
    const CommandResult stacks = RunCommand({"gdb", "-p", std::to_string(session.program().pid()),
                                             "-batch", "-ex", "thread apply all bt"});
    std::printf("%s\n", stacks.output.c_str());
  }
}

}  // namespace
}  // namespace kelvado::e2e

// Thousands of random operator actions against the whole program on virtual time: keys, tray
// clicks, menu commands, settings changes and dialog answers, also while a confirmation, the
// About box or an error box is open, with playback ending, the watchdog firing and the
// device refusing commands at random moments. Nothing may crash, StopBusy is never left set,
// the transmitter is released after the final stop, and every phrase is a whole wave file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "phrases/wave_header.h"
#include "settings/ini_profile.h"
#include "shell/main_form.h"
#include "unit/fake_form_window.h"
#include "unit/fake_shell.h"
#include "unit/fakes.h"
#include "unit/faulty_files.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

namespace fs = std::filesystem;

// Drives one MainForm with a seeded stream of random actions, so the same seed replays the same
// run.
class KeyStorm {
 public:
  explicit KeyStorm(uint32_t seed) : random_(seed) {
    mixer_.destinations = {{test::StandardLine(0, 0, false), {test::StandardLine(9, 9, false)}},
                           {test::StandardLine(0, 0, false), {}}};
    // signature.wav is empty and F1.wav has 2000 samples, so at least one phrase exists from the
    // start.
    test::WriteWave("signature.wav", {});
    test::WriteWave("F1.wav", std::vector<int16_t>(2000, 20000));
    // Three seconds at 22050 samples, with only the middle second loud, so every recording has
    // silence to trim at both ends.
    wave_.recordedSamples = std::vector<int16_t>(3 * 22050, 0);
    for (size_t i = 22050; i < 2 * 22050; ++i) wave_.recordedSamples[i] = 20000;
    // The guard reads the virtual clock, so its deadlines move only when clock_.advance runs.
    guard_.now = [this] { return clock_.now(); };
    form_.emplace(Devices{wave_, serial_, io_, mixer_, files_, guard_, command_, sound_}, ui_,
                  window_, profile_);
    // Registering every timer lets clock_.advance fire them in virtual time.
    for (Timer* timer : {&form_->Timer, &form_->TimerAuto, &form_->TimerHide, &form_->TimerLead,
                         &form_->TimerTail})
      clock_.add(*timer);
    form_->start();
    // Answers come at random, and some run more actions while their box is open.
    ui_.whileErrorOpen = [this] { nested(); };
  }

  // Each top-level action is checked at once, so a failure names the action that caused it.
  void run(int actions) {
    for (int n = 0; n < actions; ++n) {
      act(0);
      ASSERT_FALSE(form_->phrases().StopBusy) << "after action " << n;
      // Switched off, the keyer has no stop key left to end a phrase or a recording with.
      if (!ui_.registeredKeys.contains(8)) {
        ASSERT_FALSE(IsActiveMode(wave_.currentMode())) << "active without F9, action " << n;
      }
      ui_.whileErrorOpen = [this] { nested(); };
    }
  }

  // Clears every injected failure, switches the keyer on, picks the serial line, presses F9 and
  // ends playback, then lets 3000 ms pass so any pending timers can run before the released state
  // is checked.
  void finish() {
    wave_.failPlays = wave_.failRecords = wave_.failSaves = false;
    if (!form_->recorderOn()) form_->mnOnOffClick();
    form_->settings().rgSerial.setSelected(true);
    form_->rgSerialClick();
    form_->hotKey(8);  // F9
    wave_.finishPlayback();
    clock_.advance(3000);
    EXPECT_FALSE(guard_.keyed.any()) << "the transmitter stays keyed after the final stop";
    // The released DTR level depends on the inverted setting, so it is compared with that setting,
    // not with false.
    EXPECT_EQ(serial_.dtr, form_->settings().inverted()) << "DTR is not at its released level";
    EXPECT_FALSE(form_->phrases().StopBusy);
  }

 private:
  // Uniform over 0..n-1; n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // One chance in three, and only below depth 2, so dialog callbacks nest at most three actions
  // deep.
  void nested() {
    if (depth_ < 2 && pick(3) == 0) act(depth_ + 1);
  }

  // depth_ is saved and restored because callbacks fired inside this action run act again and must
  // see their own depth.
  void act(int depth) {
    const int saved = depth_;
    depth_ = depth;
    static const char* const kMenu[] = {"mnOnOff", "mnF1",    "mnF2",   "mnF5",     "mnF9",
                                        "mnSetup", "mnAbout", "mnExit", "mnStation"};
    SettingsRecord& s = form_->settings();
    // Hot keys take cases 0 to 2, three chances in sixteen, and waiting takes two.
    switch (pick(16)) {
      case 0:
      case 1:
      case 2:
        // 0..10 covers F1 through F11, F11 being the on/off key.
        form_->hotKey(pick(11));
        break;
      case 3:
        form_->menuClick(kMenu[pick(9)]);
        break;
      case 4:
        // Each of the three MouseButton values 0..2 comes up, at a fixed point.
        form_->TrayIconClick(static_cast<MouseButton>(pick(3)), 100, 5);
        break;
      case 5:
      case 6:
        clock_.advance(1 + pick(3000));
        break;
      case 7:
        // One end in four reports kModeNotReady instead of kModeStopped.
        wave_.finishPlayback(pick(4) == 0 ? kModeNotReady : kModeStopped);
        break;
      case 8:
        s.chConfRecord.click();
        s.chAutoRepeat.click();
        break;
      case 9:
        (pick(2) ? s.rgParallel : s.rgSerial).setSelected(true);
        pick(2) ? form_->rgParallelClick() : form_->rgSerialClick();
        break;
      case 10:
        s.cbInv.setText(pick(2) ? "Да" : "Нет");
        form_->cbInvChange();
        break;
      case 11:
        // An empty address one time in four, and no handler is run, so the bad text waits for
        // whatever reads it next.
        s.cbAdress.setText(pick(4) == 0 ? "" : "378");
        break;
      case 12:
        // The watchdog is reported only once its deadline has passed on the virtual clock.
        if (guard_.deadline && *guard_.deadline <= clock_.now()) {
          form_->watchdogReleased(guard_.keying);
        }
        break;
      case 13:
        wave_.failPlays = pick(5) == 0;
        wave_.failSaves = pick(5) == 0;
        break;
      case 14:
        // PTT lead and tail are each either 0 or 100.
        form_->station().sePttLead.setValue(pick(2) * 100);
        form_->station().sePttTail.setValue(pick(2) * 100);
        break;
      case 15:
        // Saving is tried only while the settings window is shown.
        if (window_.shown) form_->btSaveClick();
        break;
    }
    // Sets the answer to the next confirmation, yes (6) or no (2); answering it may start a nested
    // action.
    ui_.confirmAnswers = {{pick(2) ? 6 : 2, [this] { nested(); }}};
    ui_.whileAboutOpen = [this] { nested(); };
    // Restoring depth_ makes an enclosing act see its own level again once a nested one returns.
    depth_ = saved;
  }

  std::mt19937 random_;
  int depth_ = 0;
  test::CallLog log_;
  test::FakeWaveDevice wave_{log_};
  test::FakeSerialPort serial_{log_};
  test::FakeIoPort io_{log_};
  test::FakeMixerDevice mixer_{log_};
  test::FakeLineGuard guard_;
  test::FakeCommandPtt command_{log_};
  test::FakeSoundCatalog sound_;
  test::FakeFormWindow window_;
  test::FakeShellUi ui_{log_, window_};
  test::FaultyFiles files_{test::Files()};
  IniProfile profile_{files_, "Kelvado.ini"};
  test::VirtualClock clock_;
  // Declared last and held in an optional so it is built only after the fakes are set up and is
  // destroyed before them.
  std::optional<MainForm> form_;
};

TEST(KeyStorm, TenThousandActionsLeaveNothingKeyedAndEveryPhraseWhole) {
  test::ScopedWorkDir dir;
  {
    KeyStorm storm(20261212);
    storm.run(10000);
    storm.finish();
  }
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("~")) << "a temporary file left behind: " << name;
    if (!name.ends_with(".wav")) continue;
    const std::string bytes = test::ReadBytes(name);
    ASSERT_GE(bytes.size(), kWaveHeaderBytes) << name;
    EXPECT_TRUE(IsPhraseHeader(reinterpret_cast<const uint8_t*>(bytes.data()))) << name;
    // The 32-bit field at offset 40 must equal the bytes after the header, so no phrase is cut
    // short or left half written.
    EXPECT_EQ(test::Le32At(bytes, 40), bytes.size() - kWaveHeaderBytes) << name;
  }
}

}  // namespace
}  // namespace kelvado

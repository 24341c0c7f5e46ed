#include "phrases/phrase_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/error.h"
#include "unit/fakes.h"
#include "unit/faulty_files.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// The controller wired to fakes on virtual time, with the device open on an empty element
// and COM1 open, as after start-up.
class PhraseControllerTest : public ::testing::Test {
 protected:
  PhraseControllerTest() {
    device_.recordedSamples = Speech();
    mixer_device_.destinations = {
        {test::StandardLine(0, 0, false), {test::StandardLine(5, 5, false)}},
        {test::StandardLine(0, 0, false), {}}};
    presets_.MixerReceive.lines[0] = {0, 0, 1, 1, 0};
    presets_.MixerTransmit.lines[0] = {0, 0, 2, 2, 0};
    presets_.MixerRecord.lines[0] = {0, 0, 3, 3, 0};
    timer_.onTimer = [this] { controller_.TimerTimer(); };
    timer_auto_.onTimer = [this] { controller_.TimerAutoTimer(); };
    clock_.add(timer_);
    clock_.add(timer_auto_);
    timer_lead_.onTimer = [this] { controller_.TimerLeadTimer(); };
    timer_tail_.onTimer = [this] { controller_.TimerTailTimer(); };
    clock_.add(timer_lead_);
    clock_.add(timer_tail_);
    guard_.now = [this] { return clock_.now(); };
    player_.open();
    ptt_.SelectSerialPort();
    ptt_.OpenSerialPort();
    test::WriteWave("signature.wav", {});
    log_.take();
  }

  // 1 s of quiet, 1 s of loud sound, 1 s of quiet.
  static std::vector<int16_t> Speech() {
    std::vector<int16_t> s(3 * 22050, 0);
    for (size_t i = 22050; i < 2 * 22050; ++i) s[i] = 20000;
    return s;
  }

  void tick() { clock_.advance(55); }

  test::ScopedWorkDir dir_;
  test::CallLog log_;
  SettingsRecord settings_;
  test::FakeWaveDevice device_{log_};
  MediaPlayer player_{device_};
  test::FakeSerialPort serial_{log_};
  test::FakeIoPort io_{log_};
  test::FakeMixerDevice mixer_device_{log_};
  AudioMixer mixer_{mixer_device_};
  MixerPresets presets_{mixer_, test::Files()};
  test::FakeLineGuard guard_;
  test::FakeCommandPtt command_{log_};
  StationSettings station_;
  PttControl ptt_{settings_, station_, {serial_, io_, command_}, presets_, guard_};
  Timer timer_{55, true};
  Timer timer_auto_{0, false};
  test::FakePhraseUi ui_{log_};
  test::FaultyFiles files_{test::Files()};
  Timer timer_lead_{0, false};
  Timer timer_tail_{0, false};
  test::FakeSoundCatalog sound_;
  PhraseController controller_{
      settings_, player_,           ptt_, presets_, {timer_auto_, timer_lead_, timer_tail_}, ui_,
      files_,    {station_, sound_}};
  test::VirtualClock clock_;
};

TEST_F(PhraseControllerTest, PlayKeysThePttAndThePollReleasesItWhenPlaybackEnds) {
  test::WriteWave("F1.wav", {1, 2, 3});
  tick();  // the first tick sees the idle device as a change and releases the line
  EXPECT_EQ(log_.take(), (Calls{"DTR off"}));
  EXPECT_EQ(ui_.icon, 0);

  controller_.PlayPhrase(1);
  EXPECT_EQ(log_.take(), (Calls{"stop", "DTR on", "close", "open F1.wav", "play"}));
  tick();
  EXPECT_EQ(ui_.icon, 1);
  EXPECT_TRUE(serial_.dtr);
  tick();
  EXPECT_TRUE(log_.calls.empty());  // no change of mode: nothing but the icon

  device_.finishPlayback();
  tick();
  EXPECT_EQ(log_.take(), (Calls{"DTR off"}));
  EXPECT_EQ(ui_.icon, 0);
  EXPECT_FALSE(timer_auto_.enabled());
}

TEST_F(PhraseControllerTest, MissingPhraseStopsButNeverKeys) {
  controller_.RecordPhrase(1);
  log_.take();
  controller_.PlayPhrase(2);
  EXPECT_EQ(log_.take(), (Calls{"stop", "save <recording of F1.wav>", "close", "open F1.wav"}));
  EXPECT_EQ(controller_.RepeatArmed, 0);
  tick();
  EXPECT_EQ(ui_.icon, 0);
}

TEST_F(PhraseControllerTest, ReplayingTheSamePhraseKeepsTheTransmitterKeyed) {
  test::WriteWave("F1.wav", {1, 2, 3});
  controller_.PlayPhrase(1);
  tick();
  log_.take();
  controller_.PlayPhrase(1);
  tick();
  EXPECT_EQ(log_.take(), (Calls{"stop", "DTR on", "close", "open F1.wav", "play"}));
  EXPECT_TRUE(serial_.dtr);
}

TEST_F(PhraseControllerTest, MixerPresetsFollowPlaybackWhenMixerControlIsOn) {
  settings_.chMixer.setState(CheckState::Checked);
  test::WriteWave("F1.wav", {1, 2, 3});
  controller_.PlayPhrase(1);
  const Calls receive = {"mixer 0,0#0=1 1", "mixer 0,0#1=0", "mixer 0,0#1=0"};
  const Calls transmit = {"mixer 0,0#0=2 2", "mixer 0,0#1=0", "mixer 0,0#1=0"};
  Calls expected = {"stop"};
  expected.insert(expected.end(), receive.begin(), receive.end());
  expected.push_back("DTR on");
  expected.insert(expected.end(), transmit.begin(), transmit.end());
  expected.insert(expected.end(), {"close", "open F1.wav", "play"});
  EXPECT_EQ(log_.take(), expected);
}

TEST_F(PhraseControllerTest, RecordingIsSavedTrimmedAndReopened) {
  test::WriteWave("F1.wav", {7, 7, 7});
  controller_.RecordPhrase(1);
  EXPECT_EQ(log_.take(),
            (Calls{"stop", "DTR off", "close", "open <recording of F1.wav>", "record"}));
  EXPECT_TRUE(controller_.Recording);
  tick();
  EXPECT_EQ(ui_.icon, 2);
  // Until the recording is saved, the phrase recorded before stays as it was.
  EXPECT_EQ(test::ReadSamples("F1.wav"), (std::vector<int16_t>{7, 7, 7}));

  controller_.StopAll();
  EXPECT_EQ(log_.take(), (Calls{"stop", "save <recording of F1.wav>", "close", "open F1.wav"}));
  EXPECT_FALSE(controller_.Recording);
  EXPECT_EQ(test::ReadSamples("F1.wav").size(), 22050u + 2 * 4400 - 2);
  EXPECT_EQ(test::FolderContents(), (std::vector<std::string>{"F1.wav", "signature.wav"}));
  tick();  // recording turned into stopped: PttOff
  EXPECT_EQ(log_.take(), (Calls{"DTR off"}));
}

TEST_F(PhraseControllerTest, WithoutTrimmingTheRecordingStaysAsSaved) {
  settings_.chAuto.setState(CheckState::Unchecked);
  controller_.RecordPhrase(3);
  controller_.StopAll();
  EXPECT_EQ(test::ReadSamples("F3.wav"), Speech());
}

TEST_F(PhraseControllerTest, PlayDuringRecordingSavesTheRecordingFirst) {
  controller_.RecordPhrase(1);
  log_.take();
  controller_.PlayPhrase(1);
  EXPECT_EQ(log_.take(), (Calls{"stop", "save <recording of F1.wav>", "close", "open F1.wav",
                                "DTR on", "close", "open F1.wav", "play"}));
}

TEST_F(PhraseControllerTest, RecordingInterruptingPlaybackReleasesThePttFirst) {
  test::WriteWave("F1.wav", {1, 2, 3});
  controller_.PlayPhrase(1);
  tick();
  log_.take();
  controller_.RecordPhrase(2);
  tick();
  EXPECT_EQ(log_.take(),
            (Calls{"stop", "DTR off", "close", "open <recording of F2.wav>", "record"}));
  EXPECT_FALSE(serial_.dtr);
}

// A play request answered inside the confirmation dialog keys the line; the recording that
// follows must not transmit.
TEST_F(PhraseControllerTest, PlayDuringTheConfirmationNeverMakesTheRecordingTransmit) {
  settings_.chConfRecord.setState(CheckState::Checked);
  test::WriteWave("F1.wav", {1, 2, 3});
  ui_.answers = {{kModalYes, [this] {
                    controller_.PlayPhrase(1);
                    tick();
                  }}};
  controller_.RecordPhrase(2);
  EXPECT_EQ(device_.currentMode(), kModeRecording);
  EXPECT_FALSE(serial_.dtr);
  tick();
  EXPECT_FALSE(serial_.dtr);
}

TEST_F(PhraseControllerTest, DeclinedConfirmationLeavesThePhraseAlone) {
  settings_.chConfRecord.setState(CheckState::Checked);
  test::WriteWave("F1.wav", {7, 7, 7});
  ui_.answers = {{2, {}}};
  controller_.RecordPhrase(1);
  EXPECT_EQ(log_.take(), (Calls{"stop", "DTR off", "confirm dialog"}));
  EXPECT_EQ(test::ReadSamples("F1.wav"), (std::vector<int16_t>{7, 7, 7}));
  EXPECT_FALSE(controller_.Recording);
}

TEST_F(PhraseControllerTest, EachRecordRequestReadsItsOwnDialog) {
  settings_.chConfRecord.setState(CheckState::Checked);
  settings_.chAuto.setState(CheckState::Unchecked);
  test::WriteWave("F2.wav", {2, 2});
  // The first dialog is answered yes only after a second request, whose own dialog is
  // answered yes, has started recording phrase 2 inside the wait.
  ui_.answers = {{kModalYes, [this] { controller_.RecordPhrase(2); }}, {kModalYes, {}}};
  controller_.RecordPhrase(1);
  EXPECT_EQ(ui_.dialogsShown, 2);
  // Phrase 2's recording was finished, not thrown away, before phrase 1 started.
  EXPECT_EQ(test::ReadSamples("F2.wav"), Speech());
  EXPECT_EQ(test::SaveName(player_.FileName), "<recording of F1.wav>");
  EXPECT_EQ(device_.currentMode(), kModeRecording);

  controller_.StopAll();
  ui_.answers = {{2, [this] { controller_.RecordPhrase(3); }}, {kModalYes, {}}};
  controller_.RecordPhrase(4);  // outer declined, inner accepted
  EXPECT_EQ(test::SaveName(player_.FileName), "<recording of F3.wav>");
  EXPECT_EQ(device_.currentMode(), kModeRecording);
  EXPECT_FALSE(fs::exists("F4.wav"));
}

TEST_F(PhraseControllerTest, AutoRepeatCycleAndItsEnd) {
  settings_.chAutoRepeat.setState(CheckState::Checked);
  test::WriteWave("F1.wav", {1, 2, 3});
  controller_.PlayPhrase(1);
  settings_.chAutoRepeat.setState(CheckState::Unchecked);  // does not end a running cycle
  tick();
  device_.finishPlayback();
  tick();
  EXPECT_EQ(ui_.icon, 4);
  EXPECT_TRUE(timer_auto_.enabled());
  EXPECT_EQ(timer_auto_.interval(), 10000);
  log_.take();

  clock_.advance(9900);
  EXPECT_FALSE(serial_.dtr);
  clock_.advance(100);
  EXPECT_TRUE(serial_.dtr);
  EXPECT_EQ(log_.take(), (Calls{"DTR on", "close", "open F1.wav", "play"}));
  EXPECT_FALSE(timer_auto_.enabled());
  tick();
  EXPECT_EQ(ui_.icon, 1);

  device_.finishPlayback();
  tick();
  EXPECT_TRUE(timer_auto_.enabled());
  controller_.StopAll();  // F9 during the wait
  EXPECT_EQ(controller_.RepeatArmed, 0);
  EXPECT_FALSE(timer_auto_.enabled());
  tick();
  EXPECT_EQ(ui_.icon, 0);
}

TEST_F(PhraseControllerTest, RequestsWhileStopBusyAreIgnoredEntirely) {
  controller_.StopBusy = true;
  controller_.PlayPhrase(1);
  controller_.RecordPhrase(1);
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(PhraseControllerTest, IdleStopResetsMixerButNotThePtt) {
  settings_.chMixer.setState(CheckState::Checked);
  controller_.StopAll();
  EXPECT_EQ(log_.take(), (Calls{"stop", "mixer 0,0#0=1 1", "mixer 0,0#1=0", "mixer 0,0#1=0"}));
}

TEST_F(PhraseControllerTest, PollShowsTheOffPictureWhileSwitchedOff) {
  controller_.IconState = 3;
  tick();
  EXPECT_EQ(ui_.icon, 3);
}

// After an error: the line released, no recording pending, a device open, StopBusy clear.
void ExpectSafeState(const PhraseController& c, const test::FakeSerialPort& serial,
                     const test::FakeWaveDevice& device) {
  EXPECT_FALSE(serial.dtr);
  EXPECT_FALSE(c.Recording);
  EXPECT_FALSE(c.StopBusy);
  EXPECT_TRUE(device.isOpen);
}

TEST_F(PhraseControllerTest, MissingTemplateKeepsTheOldPhraseAndStartsNothing) {
  fs::remove("signature.wav");
  test::WriteWave("F1.wav", {7, 7, 7});
  try {
    controller_.RecordPhrase(1);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot open file signature.wav");
  }
  EXPECT_EQ(test::ReadSamples("F1.wav"), (std::vector<int16_t>{7, 7, 7}));
  ExpectSafeState(controller_, serial_, device_);
  EXPECT_NE(device_.currentMode(), kModeRecording);
  controller_.StopAll();  // the next stop works
}

TEST_F(PhraseControllerTest, PhraseTheDeviceCannotOpenReleasesThePtt) {
  test::WriteWave("F1.wav", {1});
  device_.unopenable = "F1.wav";
  try {
    controller_.PlayPhrase(1);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Файл не найден");
  }
  EXPECT_EQ(log_.take(), (Calls{"stop", "DTR on", "close", "open F1.wav", "DTR off", "open F1.wav",
                                "open <new>"}));
  ExpectSafeState(controller_, serial_, device_);
}

// A repeat that fails ends the cycle: it never keys again for a phrase that is not there.
TEST_F(PhraseControllerTest, FailedRepeatEndsTheCycle) {
  settings_.chAutoRepeat.setState(CheckState::Checked);
  test::WriteWave("F1.wav", {1});
  controller_.PlayPhrase(1);
  device_.finishPlayback();
  tick();
  fs::remove("F1.wav");
  log_.take();
  try {
    clock_.advance(10000);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot open file F1.wav");
  }
  EXPECT_EQ(controller_.RepeatArmed, 0);
  EXPECT_FALSE(timer_auto_.enabled());
  clock_.advance(60000);
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "DTR on"), 0);
  ExpectSafeState(controller_, serial_, device_);
  EXPECT_EQ(ui_.icon, 0);
}

// The device refusing a command it was given is an error like any other: the line that was
// keyed for it is released, and the operator is told why.
TEST_F(PhraseControllerTest, RefusedPlayOrRecordReleasesTheLineAndSaysWhy) {
  test::WriteWave("F1.wav", {7, 7, 7});
  for (bool play : {true, false}) {
    device_.failPlays = play;
    device_.failRecords = !play;
    try {
      play ? controller_.PlayPhrase(1) : controller_.RecordPhrase(1);
      ADD_FAILURE() << play;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Устройство занято");
    }
    ExpectSafeState(controller_, serial_, device_);
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_FALSE(serial_.dtr);
    EXPECT_EQ(ui_.icon, 0);
    EXPECT_EQ(test::ReadSamples("F1.wav"), (std::vector<int16_t>{7, 7, 7}));
    EXPECT_EQ(test::FolderContents(), (std::vector<std::string>{"F1.wav", "signature.wav"}));
  }
}

// The sound server gone: a phrase fails to open and no device stays open. Stopping and
// switching off still work, and once the server is back the next phrase plays.
TEST_F(PhraseControllerTest, AfterTheSoundDeviceWasLostTheNextPhrasePlaysOnceItIsBack) {
  test::WriteWave("F1.wav", {7, 7, 7});
  device_.failOpens = true;
  EXPECT_THROW(controller_.PlayPhrase(1), Error);
  EXPECT_FALSE(device_.isOpen);
  EXPECT_FALSE(serial_.dtr);
  EXPECT_NO_THROW(controller_.StopAll());
  EXPECT_FALSE(controller_.StopBusy);

  device_.failOpens = false;
  controller_.PlayPhrase(1);
  EXPECT_TRUE(serial_.dtr);
  EXPECT_EQ(device_.currentMode(), kModePlaying);
}

// Whatever fails between the start of a recording and its replacing the phrase, the phrase
// recorded before survives whole, the error names what failed, and nothing is left behind.
TEST_F(PhraseControllerTest, FailedRecordingNeverCostsThePhraseBefore) {
  struct Case {
    const char* what;
    std::function<void()> fault;
    bool at_stop;  // the fault hits the stop, not the start
    const char* error;
  } cases[] = {
      {"device cannot save", [this] { device_.failSaves = true; }, true, "Диск переполнен"},
      {"disk fills in the trim", [this] { files_.bytesLeft = 1000; }, true, "Stream write error"},
      {"phrase cannot be replaced",
       [this] {
         files_.failRename = true;
         settings_.chAuto.setState(CheckState::Unchecked);
       },
       true, "Cannot create file F1.wav"},
      {"template does not open", [this] { device_.failRecordingOpens = true; }, false,
       "Файл не найден"},
      {"folder cannot be written", [this] { files_.failCreate = true; }, false,
       "Cannot create file F1.wav"},
      {"recording refused", [this] { device_.failRecords = true; }, false, "Устройство занято"},
  };
  for (const Case& c : cases) {
    test::WriteWave("F1.wav", {7, 7, 7});
    if (!c.at_stop) c.fault();
    try {
      controller_.RecordPhrase(1);
      if (c.at_stop) c.fault();
      controller_.StopAll();
      ADD_FAILURE() << c.what;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.what;
    }
    EXPECT_EQ(test::ReadSamples("F1.wav"), (std::vector<int16_t>{7, 7, 7})) << c.what;
    EXPECT_EQ(test::FolderContents(), (std::vector<std::string>{"F1.wav", "signature.wav"}))
        << c.what;
    ExpectSafeState(controller_, serial_, device_);
    EXPECT_NE(device_.currentMode(), kModeRecording) << c.what;
    device_.failSaves = device_.failRecords = device_.failRecordingOpens = false;
    files_.failCreate = files_.failRename = false;
    files_.bytesLeft = INT64_MAX;
    settings_.chAuto.setState(CheckState::Checked);
    controller_.StopAll();  // a later stop saves nothing over the phrase
    EXPECT_EQ(test::ReadSamples("F1.wav"), (std::vector<int16_t>{7, 7, 7})) << c.what;
  }
}

// A phrase of that name that is not a regular file (a pipe would block every read) is an
// error before anything is keyed.
TEST_F(PhraseControllerTest, PhraseThatIsNotARegularFileIsRefusedBeforeKeying) {
  if (!test::MakePipe("F1.wav")) fs::create_directory("F1.wav");
  fs::create_directory("F2.wav");
  for (int slot : {1, 2}) {
    try {
      controller_.PlayPhrase(slot);
      ADD_FAILURE() << slot;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "Cannot open file " + PhraseFileName(slot));
    }
  }
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "DTR on"), 0);
}

// The release follows the end of playback whatever mode the device reports then (a device
// that went away is not ready, which cut the phrase and is told once), and a release that
// failed is tried again on every tick.
TEST_F(PhraseControllerTest, PollReleasesOnAnyEndAndRetriesAFailedRelease) {
  test::WriteWave("F1.wav", {1, 2, 3});
  controller_.PlayPhrase(1);
  tick();
  device_.finishPlayback(kModeNotReady);
  EXPECT_THROW(tick(), Error);
  EXPECT_FALSE(serial_.dtr);
  EXPECT_NO_THROW(tick());

  settings_.chAutoRepeat.setState(CheckState::Checked);
  settings_.rgParallel.setSelected(true);
  controller_.PlayPhrase(1);
  tick();
  settings_.cbAdress.setText("");  // cleared, to be typed again, as the phrase ends
  device_.finishPlayback();
  EXPECT_THROW(tick(), ConversionError);
  EXPECT_NO_THROW(tick());               // reported once
  EXPECT_EQ(io_.lastByte[0x378], 0x00);  // what was keyed is released at its old address
  EXPECT_FALSE(timer_auto_.enabled());
  settings_.cbAdress.setText("378");
  tick();
  EXPECT_TRUE(timer_auto_.enabled());  // then on as the poll would have gone on
  EXPECT_EQ(ui_.icon, 4);
}

// Each keying for a phrase is limited to the phrase's length and 2 s; a restart or the next
// repeat sets a new limit. A player that never reports the end meets it: the line is
// released once, the phrase stops and the operator learns why.
TEST_F(PhraseControllerTest, WatchdogLimitsEachKeyingToItsPhrase) {
  device_.lengthMs = 3000;
  test::WriteWave("F1.wav", {1});
  controller_.PlayPhrase(1);
  EXPECT_EQ(guard_.deadline, clock_.now() + 5000);
  clock_.advance(1000);
  controller_.PlayPhrase(1);  // restarted while it plays
  EXPECT_EQ(guard_.deadline, clock_.now() + 5000);
  const uint64_t keying = guard_.keying;

  while (clock_.now() < *guard_.deadline) tick();  // the player never leaves playing
  EXPECT_TRUE(serial_.dtr);
  try {
    controller_.watchdogReleased(keying);
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("сторожевым таймером: фраза F1.wav"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(serial_.dtr);
  EXPECT_FALSE(guard_.deadline) << "released once: no limit is left to meet";
  EXPECT_NE(device_.currentMode(), kModePlaying);
  tick();
  EXPECT_EQ(ui_.icon, 0);
  EXPECT_NO_THROW(controller_.watchdogReleased(keying - 1));  // about an older keying

  settings_.chAutoRepeat.setState(CheckState::Checked);
  controller_.PlayPhrase(1);
  tick();
  device_.finishPlayback();
  tick();
  EXPECT_FALSE(guard_.deadline) << "the end of playback released the line";
  clock_.advance(10000);  // the repeat keys again, with a limit of its own
  EXPECT_TRUE(serial_.dtr);
  ASSERT_TRUE(guard_.deadline);
  EXPECT_GT(*guard_.deadline, clock_.now() + 4900);
  EXPECT_EQ(guard_.changes, 0);
}

// With a lead the phrase starts that long after the line is keyed; with a tail the line is
// released that long after the phrase ended; both for a restart and for the repeat, and
// the watchdog's limit grows by both.
TEST_F(PhraseControllerTest, LeadAndTailTimesFrameThePhrase) {
  station_.sePttLead.setValue(300);
  station_.sePttTail.setValue(200);
  device_.lengthMs = 1000;
  test::WriteWave("F1.wav", {1});
  tick();
  log_.take();
  controller_.PlayPhrase(1);
  EXPECT_EQ(log_.take(), (Calls{"stop", "DTR on", "close", "open F1.wav"}));
  EXPECT_EQ(guard_.deadline, clock_.now() + 1000 + 300 + 200 + 2000);
  clock_.advance(299);
  EXPECT_TRUE(log_.calls.empty());
  clock_.advance(1);
  EXPECT_EQ(log_.take(), (Calls{"play"}));

  tick();
  device_.finishPlayback();
  tick();
  EXPECT_TRUE(serial_.dtr) << "the carrier is held for the tail";
  controller_.PlayPhrase(1);  // pressed again within the tail: no gap in the carrier
  clock_.advance(400);
  EXPECT_TRUE(serial_.dtr);
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "DTR off"), 0);
  device_.finishPlayback();
  while (!timer_tail_.enabled()) clock_.advance(1);  // the poll has seen the end
  const int64_t ended = clock_.now();
  while (serial_.dtr && clock_.now() < ended + 1000) clock_.advance(1);
  EXPECT_EQ(clock_.now() - ended, 200);
}

// During the lead the device is not playing yet: the poll must not take that for the end of
// a phrase restarted over a playing one, and a stop within the lead releases the line.
TEST_F(PhraseControllerTest, TheLeadIsNeitherTheEndOfAPhraseNorKeptKeyedByAStop) {
  station_.sePttLead.setValue(500);
  test::WriteWave("F1.wav", {1});
  controller_.PlayPhrase(1);
  clock_.advance(600);
  EXPECT_EQ(device_.currentMode(), kModePlaying);
  controller_.PlayPhrase(1);  // restarted: stopped, then the lead again
  clock_.advance(400);
  EXPECT_TRUE(serial_.dtr) << "released during the lead of a restart";
  clock_.advance(200);
  EXPECT_EQ(device_.currentMode(), kModePlaying);

  controller_.PlayPhrase(1);
  clock_.advance(100);
  controller_.StopAll();  // F9 within the lead
  clock_.advance(110);
  EXPECT_FALSE(serial_.dtr) << "a stop within the lead left the transmitter keyed";
  clock_.advance(1000);
  EXPECT_NE(device_.currentMode(), kModePlaying) << "the phrase started after the stop";
}

// F1 and F9 within one poll period: the poll never saw the phrase play, yet the stop must
// release the transmitter at the next poll, not leave it to the watchdog.
TEST_F(PhraseControllerTest, StopBeforeThePollSawPlaybackReleasesAtTheNextPoll) {
  test::WriteWave("F1.wav", {1});
  tick();
  controller_.PlayPhrase(1);
  controller_.StopAll();
  tick();
  EXPECT_FALSE(serial_.dtr);
}

// A sound device chosen in the station window that is not there keys nothing: the phrase
// would go to no transmitter, or play in the headphones while the transmitter sends silence.
TEST_F(PhraseControllerTest, MissingChosenSoundDeviceKeysNothing) {
  test::WriteWave("F1.wav", {7, 7, 7});
  sound_.outputList = {{"headphones", "Встроенное аудио"}};
  station_.listDevices(sound_.outputList, {});
  station_.cbSoundOut.setText("radio");  // typed: the radio's card, unplugged
  station_.cbSoundOutChange();
  try {
    controller_.PlayPhrase(1);
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("«radio»"), std::string::npos) << e.what();
  }
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "DTR on"), 0);
  station_.cbSoundIn.setText("mic");
  station_.cbSoundInChange();
  EXPECT_THROW(controller_.RecordPhrase(1), Error);
  EXPECT_EQ(test::ReadSamples("F1.wav"), (std::vector<int16_t>{7, 7, 7}));
}

// Keyed by a command (CAT, CM108, rigctld): a release that fails is never taken for done;
// every later release tries again, and the guard knows the transmitter is still keyed.
TEST_F(PhraseControllerTest, CommandPttIsReleasedOnlyWhenTheRigSaysSo) {
  station_.rgPttCat.setSelected(true);
  test::WriteWave("F1.wav", {1});
  controller_.PlayPhrase(1);
  EXPECT_TRUE(command_.keyed);
  tick();
  command_.failPtt = true;
  device_.finishPlayback();
  EXPECT_THROW(tick(), Error);
  EXPECT_TRUE(guard_.keyed.command);
  EXPECT_NO_THROW(tick());  // reported once, tried again
  command_.failPtt = false;
  tick();
  EXPECT_FALSE(command_.keyed);
  EXPECT_FALSE(guard_.keyed.any());

  command_.failOpen = true;
  command_.close();
  try {
    controller_.PlayPhrase(1);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Трансивер не отвечает");
  }
  EXPECT_NE(device_.currentMode(), kModePlaying);
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "DTR on"), 0);
}

TEST_F(PhraseControllerTest, RepeatDelayOfZeroNeverFires) {
  settings_.chAutoRepeat.setState(CheckState::Checked);
  settings_.seAuto.setText("0");  // typed, not yet clamped
  test::WriteWave("F1.wav", {1});
  controller_.PlayPhrase(1);
  device_.finishPlayback();
  tick();
  log_.take();
  clock_.advance(5000);
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(PhraseControllerTest, FailedReleaseInThePollIsReportedOncePerChange) {
  settings_.rgParallel.setSelected(true);
  settings_.cbAdress.setText("xyz");
  EXPECT_THROW(tick(), ConversionError);
  EXPECT_NO_THROW(tick());
}

}  // namespace
}  // namespace kelvado

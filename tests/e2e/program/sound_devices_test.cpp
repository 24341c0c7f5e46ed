// The station's sound devices on the real program: phrases and the mixer presets go to the
// device that carries them at each use (the chosen one, else the default of the moment),
// and a chosen device that is missing keys nothing.
#include <gtest/gtest.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "program/keyer_session.h"
#include "program/on_air.h"
#include "program/sound_checks.h"
#include "pulse_capture.h"
#include "pulse_levels.h"
#include "station/station_form.h"
#include "support/child_process.h"
#include "support/polling.h"
#include "support/x_tools.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PulseLevels;

constexpr int kAmplitude = 30000;
constexpr double kToneSeconds = 1.0;

// Mixer control is on in these tests, so each puts the server's levels and defaults back as
// it found them.
class SoundDevicesTest : public ::testing::Test {
  test::ServerStateGuard restore_;
};

template <typename Case>
class SoundDevicesTable : public SoundDevicesTest, public ::testing::WithParamInterface<Case> {};

void WriteSettings(KeyerSession& session, const std::string& station) {
  fs::create_directories(fs::path(session.settingsFile()).parent_path());
  std::ofstream(session.settingsFile()) << "[TfmMain]\nchMixer_State=cbChecked\n"
                                        << "[Station]\n"
                                        << station;
}

// One of the settings window's capture buttons, as the operator presses it. Esc then hides
// the window; once it has gone, the program has handled the click before it.
void Capture(KeyerSession& session, const std::string& button) {
  const std::string window = session.openSettingsWindow();
  session.clickControl(window, button);
  session.press({"Escape"});
  ASSERT_TRUE(WaitForNoWindow(session.display(), "^Настройки$"));
}

// Sets the device as the operator would for a situation and captures it as that preset;
// the levels captured.
PulseLevels CapturePreset(KeyerSession& session, const std::string& kind, const std::string& device,
                          const std::string& volume, bool muted, const std::string& button) {
  test::SetLevels(kind, device, {volume}, muted);
  Capture(session, button);
  return test::ReadLevels(kind, device);
}

// How loud the tone came through: its peak, and its RMS, which the resampler's ringing at
// the tone's sharp edges leaves alone.
struct Heard {
  int peak = 0;
  double rms = 0;
};

Heard Measure(const std::vector<int16_t>& samples) {
  const std::optional<test::LoudSpan> span = test::FindLoudSpan(samples, kLoudness);
  if (!span) return {};
  Heard heard{0, Rms(samples, *span)};
  for (size_t i = span->first; i <= span->last; ++i)
    heard.peak = std::max(heard.peak, std::abs(static_cast<int>(samples[i])));
  return heard;
}

// The tone's peak through a device at these levels.
double ExpectedPeak(const PulseLevels& levels) {
  return levels.muted ? 0 : kAmplitude * pa_sw_volume_to_linear(levels.volume.front());
}

void ExpectLevel(const Heard& heard, const PulseLevels& levels) {
  EXPECT_NEAR(heard.rms, ExpectedPeak(levels) / std::sqrt(2.0), ExpectedPeak(levels) * 0.05);
}

// Whether the device has come back to these levels: the program sends its changes without
// waiting for them.
bool ReturnsTo(const std::string& kind, const std::string& device, const PulseLevels& levels) {
  return WaitUntil([&] { return test::ReadLevels(kind, device) == levels; }, 5s);
}

// F1 with phrase 1 carried by `sink`; what its monitor heard. `silent` hears nothing.
Heard PlayOn(KeyerSession& session, const std::string& sink, const std::string& silent) {
  test::PulseCapture other(silent + ".monitor", kRate);
  EXPECT_TRUE(other.waitForSamplesAfter(Clock::now(), 10s));
  const OnAir air = PressAndListen(session, "F1", 1, sink);
  other.stop();
  EXPECT_FALSE(test::FindLoudSpan(other.samples(), kLoudness)) << silent << " carried sound";
  EXPECT_EQ(air.edges.size(), 2u);
  if (!air.sound) ADD_FAILURE() << "nothing reached " << sink;
  return Measure(air.samples);
}

// F5, a tone into the sink whose monitor is `source`, F9: phrase 1 as saved.
Heard RecordFrom(KeyerSession& session, const std::string& source, const std::string&) {
  const std::string tone = session.scratchFile("tone.wav");
  test::WriteWave(tone, Tone(kToneSeconds, 440, kAmplitude));
  const std::string phrase = session.workFile("F1.wav");
  const fs::file_time_type before = fs::last_write_time(phrase);
  const Clock::time_point pressed = Clock::now();
  session.press({"F5"});
  EXPECT_TRUE(WaitUntil(RecordingStreamOpen)) << "F5 does not record";
  const std::string sink = source.substr(0, source.find(".monitor"));
  EXPECT_EQ(RunCommand({"paplay", "-d", sink, tone}).status, 0);
  session.press({"F9"});
  // The recording replaces the phrase once saved and trimmed, after its stream has closed.
  EXPECT_TRUE(WaitUntil([&] {
    std::error_code error;
    return fs::last_write_time(phrase, error) != before && !error;
  })) << "F9 does not save the recording";
  EXPECT_TRUE(EdgesSince(session.pttEdges(), pressed).empty())
      << "a recording keyed the transmitter";
  return Measure(test::ReadSamples(phrase));
}

// The receive preset and the one for the phrase are captured on the first device; the
// system's default then moves to the second while the keyer runs. The phrase is carried at
// its preset's level by whichever device is the default, and that device takes the receive
// preset after the phrase.
struct DefaultSwitch {
  const char* name;
  const char* kind;  // "sink" or "source"
  const char* first;
  const char* second;
  const char* presetButton;
  std::function<Heard(KeyerSession&, const std::string& device, const std::string& other)> use;
};

void PrintTo(const DefaultSwitch& c, std::ostream* os) {
  *os << c.name;
}

using PresetsFollowTheDefault = SoundDevicesTable<DefaultSwitch>;

TEST_P(PresetsFollowTheDefault, AcrossASwitchOfTheDefaultDevice) {
  const DefaultSwitch& c = GetParam();
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(kToneSeconds, 440, kAmplitude));
  WriteSettings(session, "");
  session.start();

  const PulseLevels phrase = CapturePreset(session, c.kind, c.first, "60%", false, c.presetButton);
  const PulseLevels receive = CapturePreset(session, c.kind, c.first, "30%", true, "sbMixerRecive");
  ASSERT_NE(test::ReadLevels(c.kind, c.second), receive);

  for (const auto& [device, other] : {std::pair{c.first, c.second}, {c.second, c.first}}) {
    SCOPED_TRACE(device);
    test::SetDefaultDevice(c.kind, device);
    const Heard heard = c.use(session, device, other);
    std::printf(
        "[ figures  ] %s through %s, the default %s the switch: peak %d, RMS %.0f; at the "
        "preset's volume %u of 65536, a tone of peak %d gives peak %.0f, RMS %.0f\n",
        c.name, device, device == c.first ? "before" : "after", heard.peak, heard.rms,
        phrase.volume.front(), kAmplitude, ExpectedPeak(phrase),
        ExpectedPeak(phrase) / std::sqrt(2.0));
    ExpectLevel(heard, phrase);
    EXPECT_TRUE(ReturnsTo(c.kind, device, receive)) << "not back at the receive preset";
  }
}

INSTANTIATE_TEST_SUITE_P(
    SoundDevices, PresetsFollowTheDefault,
    ::testing::Values(DefaultSwitch{"Playing", "sink", "out", "radio", "sbMixerPlay", PlayOn},
                      DefaultSwitch{"Recording", "source", "mic.monitor", "headset.monitor",
                                    "sbMixerRec", RecordFrom}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The radio's card, chosen by its description in the Станция window, is kept by its stable
// name; it carries the phrase and takes the presets whatever the default is, and the default
// card is neither heard nor touched.
TEST_F(SoundDevicesTest, ChosenSinkCarriesThePhraseAndThePresets) {
  KeyerSession session;
  test::WriteWave(session.workFile("F1.wav"), Tone(kToneSeconds, 440, kAmplitude));
  WriteSettings(session, "");
  session.start();
  session.openTrayMenu();
  session.chooseMenuEntry("mnStation");
  const std::optional<std::string> station = WaitForWindow(session.display(), "^Станция$");
  ASSERT_TRUE(station);
  session.typeInto(*station, "cbSoundOut", "Radio", StationForm());
  session.press({"Return"});  // "Запомнить"
  ASSERT_TRUE(WaitForNoWindow(session.display(), "^Станция$"));
  EXPECT_NE(FileText(session.settingsFile()).find("\nSoundOutput=radio\n"), std::string::npos);
  const PulseLevels transmit = CapturePreset(session, "sink", "radio", "60%", false, "sbMixerPlay");
  const PulseLevels receive = CapturePreset(session, "sink", "radio", "30%", true, "sbMixerRecive");
  const PulseLevels computer = test::ReadLevels("sink", "out");

  const Heard heard = PlayOn(session, "radio", "out");
  std::printf("[ figures  ] chosen sink: peak %d, RMS %.0f; expected peak %.0f\n", heard.peak,
              heard.rms, ExpectedPeak(transmit));
  ExpectLevel(heard, transmit);
  EXPECT_TRUE(ReturnsTo("sink", "radio", receive));
  EXPECT_EQ(test::ReadLevels("sink", "out"), computer) << "the default card was set";
}

// A chosen device that is not there: the error box names it, the transmitter is never
// keyed, nothing plays or records elsewhere and phrase 1 stays as it was.
struct MissingDevice {
  const char* name;
  const char* setting;
  const char* key;
};

void PrintTo(const MissingDevice& c, std::ostream* os) {
  *os << c.name;
}

using MissingChosenDevice = SoundDevicesTable<MissingDevice>;

TEST_P(MissingChosenDevice, IsAnErrorNamingItAndKeysNothing) {
  const MissingDevice& c = GetParam();
  KeyerSession session;
  const std::vector<int16_t> phrase = Tone(kToneSeconds, 440, kAmplitude);
  test::WriteWave(session.workFile("F1.wav"), phrase);
  WriteSettings(session, std::string(c.setting) + "=unplugged-radio\n");
  session.start();
  const Clock::time_point pressed = Clock::now();
  session.press({c.key});
  const std::string text = session.errorBoxText();
  EXPECT_NE(text.find("«unplugged-radio»"), std::string::npos) << text;
  EXPECT_NE(text.find("не найдено"), std::string::npos) << text;
  session.answerErrorBox();
  EXPECT_TRUE(EdgesSince(session.pttEdges(), pressed).empty()) << "the transmitter was keyed";
  EXPECT_FALSE(RecordingStreamOpen());
  EXPECT_EQ(test::ReadSamples(session.workFile("F1.wav")), phrase);
  EXPECT_TRUE(session.program().running());
}

INSTANTIATE_TEST_SUITE_P(SoundDevices, MissingChosenDevice,
                         ::testing::Values(MissingDevice{"Output", "SoundOutput", "F1"},
                                           MissingDevice{"Input", "SoundInput", "F5"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace kelvado::e2e

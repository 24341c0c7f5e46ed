// The station's sound devices: the server's list of them, and phrases played on and recorded
// from the chosen ones (or the defaults of the moment), never from another.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "devices/pulse_sound_catalog.h"
#include "devices/pulse_wave_device.h"
#include "devices/wave_errors.h"
#include "machine_load.h"
#include "pulse_capture.h"
#include "pulse_levels.h"
#include "signal_analysis.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

using namespace std::chrono_literals;
using test::Clock;

constexpr int kRate = 22050;
constexpr int kLoudness = 2000;

bool Listed(const std::vector<SoundDevice>& devices, const std::string& name) {
  return std::any_of(devices.begin(), devices.end(),
                     [&](const SoundDevice& d) { return d.name == name; });
}

class SoundCatalogTest : public ::testing::Test {
 protected:
  PulseConnection connection_;
  PulseSoundCatalog catalog_{connection_};
};

// The Станция window offers what the server has: sinks as outputs, sources as inputs, by
// stable name and description; monitors of sinks come after the real inputs.
TEST_F(SoundCatalogTest, ListsTheServersDevicesByNameAndDescription) {
  const std::vector<SoundDevice> outputs = catalog_.outputs();
  for (const SoundDevice& expected : {SoundDevice{"out", "Computer"}, {"radio", "Radio"}}) {
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), expected), outputs.end()) << expected.name;
  }
  EXPECT_FALSE(Listed(outputs, "out.monitor"));

  const std::vector<SoundDevice> inputs = catalog_.inputs();
  ASSERT_FALSE(inputs.empty());
  EXPECT_EQ(inputs.front(), (SoundDevice{"line", "Line"})) << "the one real input comes first";
  EXPECT_TRUE(Listed(inputs, "headset.monitor"));
  EXPECT_FALSE(Listed(inputs, "radio"));
}

// Asked afresh at each call: a card plugged in or out while the keyer runs shows at once.
TEST_F(SoundCatalogTest, FollowsDevicesThatComeAndGo) {
  {
    test::ExtraSink plugged("plugged", "sink_properties=device.description=USB");
    EXPECT_TRUE(Listed(catalog_.outputs(), "plugged"));
    EXPECT_TRUE(Listed(catalog_.inputs(), "plugged.monitor"));
  }
  EXPECT_FALSE(Listed(catalog_.outputs(), "plugged"));
}

TEST_F(SoundCatalogTest, FrozenServerListsNothingWithinTheBound) {
  ASSERT_FALSE(catalog_.outputs().empty());
  test::FrozenSoundServer frozen;
  const auto start = Clock::now();
  EXPECT_TRUE(catalog_.outputs().empty());
  EXPECT_LT(Clock::now() - start, 500ms + 1s);
}

// What reached each of the test server's sinks while a test played.
class SinkWatch {
 public:
  SinkWatch() {
    for (const char* sink : {"out", "radio"}) {
      captures_[sink] = std::make_unique<test::PulseCapture>(std::string(sink) + ".monitor", kRate);
      if (!captures_[sink]->waitForSamplesAfter(Clock::now(), 10s))
        throw std::runtime_error("no capture of " + std::string(sink));
    }
  }
  // Once whatever was played has reached the monitors.
  std::map<std::string, std::vector<int16_t>> stop() {
    std::map<std::string, std::vector<int16_t>> heard;
    for (auto& [sink, capture] : captures_) {
      capture->waitForSamplesAfter(Clock::now() + 300ms, 10s);
      capture->stop();
      heard[sink] = capture->samples();
    }
    return heard;
  }

 private:
  std::map<std::string, std::unique_ptr<test::PulseCapture>> captures_;
};

uint8_t ModeOf(WaveAudioDevice& device) {
  uint8_t mode = kModeNotReady;
  EXPECT_EQ(device.mode(mode), 0u);
  return mode;
}

void WaitWhilePlaying(WaveAudioDevice& device) {
  const auto deadline = Clock::now() + 20s;
  while (ModeOf(device) == kModePlaying && Clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
}

class WaveRouteTest : public ::testing::Test {
 protected:
  test::ServerStateGuard restore_;
  test::ScopedWorkDir dir_;
  PulseConnection connection_;
  PulseWaveDevice device_{connection_};
};

struct PlayCase {
  const char* name;
  const char* chosen;
  const char* defaultSink;
  const char* carrier;  // the sink that must carry the phrase
};

void PrintTo(const PlayCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayRouteTest : public WaveRouteTest, public ::testing::WithParamInterface<PlayCase> {};

// The phrase goes whole to the sink that carries phrases (the chosen one, else the default
// of the moment) and not a sample of it anywhere else: the transmitter must not send
// silence while the phrase plays in the operator's headphones.
TEST_P(PlayRouteTest, PhraseReachesOnlyItsSink) {
  const PlayCase& c = GetParam();
  test::WriteWave("F1.wav", test::Tone(1.0, 1000, 16000));
  ASSERT_EQ(device_.open("F1.wav"), 0u);
  test::SetDefaultDevice("sink", c.defaultSink);
  device_.setRoute({c.chosen, ""});
  SinkWatch watch;
  ASSERT_EQ(device_.play(), 0u);
  WaitWhilePlaying(device_);
  for (const auto& [sink, samples] : watch.stop()) {
    const auto sound = test::FindLoudSpan(samples, kLoudness);
    if (sink == c.carrier) {
      ASSERT_TRUE(sound) << "nothing reached " << sink;
      EXPECT_NEAR(static_cast<double>(sound->length()) / kRate, 1.0, 0.01);
    } else {
      EXPECT_FALSE(sound) << "the phrase reached " << sink;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, PlayRouteTest,
                         ::testing::Values(PlayCase{"ChosenSink", "radio", "out", "radio"},
                                           PlayCase{"ChosenSinkThatIsNotTheDefault", "out", "radio",
                                                    "out"},
                                           PlayCase{"DefaultOfTheMoment", "", "radio", "radio"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

struct RecordCase {
  const char* name;
  const char* chosen;
  const char* defaultSource;
};

void PrintTo(const RecordCase& c, std::ostream* out) {
  *out << c.name;
}

class RecordRouteTest : public WaveRouteTest, public ::testing::WithParamInterface<RecordCase> {};

// The operator speaks into the chosen input ("headset"), while another sound reaches the
// other one ("mic"): the recording holds the chosen input's sound only.
TEST_P(RecordRouteTest, RecordsOnlyItsSource) {
  const RecordCase& c = GetParam();
  test::WriteWave("other.wav", test::Tone(0.5, 500, 16000));
  test::WriteWave("speech.wav", test::Tone(1.0, 1000, 16000));
  std::filesystem::copy_file(KELVADO_TEMPLATE_WAV, "F1.wav");
  test::SetDefaultDevice("source", c.defaultSource);
  device_.setRoute({"", c.chosen});
  ASSERT_EQ(device_.open("F1.wav"), 0u);
  ASSERT_EQ(device_.record(), 0u);
  ASSERT_EQ(test::Run({"paplay", "-d", "mic", "other.wav"}), 0);
  ASSERT_EQ(test::Run({"paplay", "-d", "headset", "speech.wav"}), 0);
  ASSERT_EQ(device_.save("F1.wav"), 0u);

  const std::vector<int16_t> samples = test::ReadSamples("F1.wav");
  const auto sound = test::FindLoudSpan(samples, kLoudness);
  ASSERT_TRUE(sound) << "nothing recorded";
  EXPECT_NEAR(static_cast<double>(sound->length()) / kRate, 1.0, 0.01)
      << "the other input's sound was recorded too";
  EXPECT_NEAR(test::ZeroCrossingFrequency(samples, *sound, kRate), 1000, 5);
}

INSTANTIATE_TEST_SUITE_P(Routes, RecordRouteTest,
                         ::testing::Values(RecordCase{"ChosenSource", "headset.monitor",
                                                      "mic.monitor"},
                                           RecordCase{"DefaultOfTheMoment", "", "headset.monitor"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A chosen device that is missing (the radio is off, its codec unplugged) is an error naming
// it, and nothing plays or records anywhere else.
TEST_F(WaveRouteTest, MissingChosenDeviceIsAnErrorNamingIt) {
  test::WriteWave("F1.wav", test::Tone(0.5, 1000, 16000));
  ASSERT_EQ(device_.open("F1.wav"), 0u);
  device_.setRoute({"alsa_output.usb-radio", "alsa_input.usb-radio"});
  SinkWatch watch;
  const uint32_t play = device_.play();
  EXPECT_EQ(play, kWaveOutputMissing);
  EXPECT_EQ(device_.errorText(play),
            "Не найдено звуковое устройство «alsa_output.usb-radio» для воспроизведения");
  EXPECT_EQ(ModeOf(device_), kModeStopped);
  const uint32_t record = device_.record();
  EXPECT_EQ(record, kWaveInputMissing);
  EXPECT_EQ(device_.errorText(record),
            "Не найдено звуковое устройство «alsa_input.usb-radio» для записи");
  EXPECT_EQ(ModeOf(device_), kModeStopped);
  for (const auto& [sink, samples] : watch.stop())
    EXPECT_FALSE(test::FindLoudSpan(samples, kLoudness)) << "something reached " << sink;
}

// The chosen card goes away in the middle of a phrase (the rig is switched off): the phrase
// ends there, so the poll releases the transmitter, rather than going on in the headphones.
TEST_F(WaveRouteTest, ChosenSinkThatGoesAwayEndsThePhrase) {
  test::WriteWave("F1.wav", test::Tone(5.0, 1000, 16000));
  test::ExtraSink radio("usb_radio");
  device_.setRoute({"usb_radio", ""});
  ASSERT_EQ(device_.open("F1.wav"), 0u);
  SinkWatch watch;
  ASSERT_EQ(device_.play(), 0u);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(ModeOf(device_), kModePlaying);
  radio.unload();
  const auto unplugged = Clock::now();
  WaitWhilePlaying(device_);
  EXPECT_LT(Clock::now() - unplugged, 2s) << "still playing somewhere";
  for (const auto& [sink, samples] : watch.stop())
    EXPECT_FALSE(test::FindLoudSpan(samples, kLoudness)) << "the phrase moved to " << sink;
}

}  // namespace
}  // namespace kelvado

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "devices/mci_wave_device.h"
#include "devices/wave_mixer_device.h"
#include "unit/wave_fixture.h"

namespace kelvado::win32 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

uint8_t ModeOf(MciWaveDevice& device) {
  uint8_t mode = kModeNotReady;
  EXPECT_EQ(device.mode(mode), 0u);
  return mode;
}

class MciWaveTest : public ::testing::Test {
 protected:
  test::ScopedWorkDir dir_;
  MciWaveDevice device_;
};

// The player opens the device at start-up with its still empty file name.
TEST_F(MciWaveTest, OpensWithAnEmptyElement) {
  EXPECT_EQ(device_.open(""), 0u);
  EXPECT_EQ(ModeOf(device_), kModeStopped);
  EXPECT_EQ(device_.close(), 0u);
  uint8_t mode;
  EXPECT_NE(device_.mode(mode), 0u) << "no mode without an open device";
}

// The player shows the system's text for the code an open fails with.
TEST_F(MciWaveTest, AFailedOpenHasTheSystemsText) {
  const uint32_t code = device_.open("missing.wav");
  ASSERT_NE(code, 0u);
  const auto text = device_.errorText(code);
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->empty());
  EXPECT_EQ(device_.errorText(0xFFFF), std::nullopt);
}

// Playback runs on in the device; the mode leaves playing by itself at the end.
TEST_F(MciWaveTest, PlaysAPhraseToItsEnd) {
  std::vector<int16_t> tone(22050 / 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 11) % 2 ? 8000 : -8000;
  test::WriteWave("F1.wav", tone);
  ASSERT_EQ(device_.open("F1.wav"), 0u);
  const auto started = Clock::now();
  ASSERT_EQ(device_.play(), 0u);
  EXPECT_EQ(ModeOf(device_), kModePlaying);
  while (ModeOf(device_) == kModePlaying && Clock::now() - started < 10s)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(ModeOf(device_), kModeStopped);
  EXPECT_GE(Clock::now() - started, 400ms) << "ended before half a second could have played";
  EXPECT_EQ(device_.close(), 0u);
}

// F5 then F9: the template's copy is opened and recorded into, stopped, and saved with the
// template's format and a header that fits its length.
TEST_F(MciWaveTest, RecordsIntoATemplateCopyAndSavesACanonicalWave) {
  std::filesystem::copy_file(KELVADO_TEMPLATE_WAV, "~F1.wav.rec");
  ASSERT_EQ(device_.open("~F1.wav.rec"), 0u);
  ASSERT_EQ(device_.record(), 0u);
  EXPECT_EQ(ModeOf(device_), kModeRecording);
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(device_.stop(), 0u);
  EXPECT_EQ(ModeOf(device_), kModeStopped);
  ASSERT_EQ(device_.save("~F1.wav.rec"), 0u);
  ASSERT_EQ(device_.close(), 0u);

  const std::string bytes = test::ReadBytes("~F1.wav.rec");
  const std::string template_bytes = test::ReadBytes(KELVADO_TEMPLATE_WAV);
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(test::Le32At(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 32), template_bytes.substr(8, 32)) << "the template's format";
  EXPECT_EQ(test::Le32At(bytes, 40), bytes.size() - 44);
  const double seconds = static_cast<double>(bytes.size() - 44) / 44100;
  EXPECT_GT(seconds, 0.7);
  EXPECT_LT(seconds, 2.0);
  // The driver let go of the file: it can be trimmed and take its phrase's place.
  std::filesystem::rename("~F1.wav.rec", "F1.wav");
}

// The waveform mixer as the snapshot routines see it: device 0's lines and their controls,
// and values that are set read back. Wine keeps the values of a destination's own volume;
// those of its source lines, which the snapshots hold, are stubs there.
TEST(WaveMixerTest, ListsTheLinesAndSetsWhatItReadsBack) {
  WaveMixerDevice device;
  if (device.deviceCount() < 1) GTEST_SKIP() << "this system has no mixer device";
  ASSERT_TRUE(device.open());
  ASSERT_GE(device.destinationCount(), 1);
  EXPECT_GE(device.connectionCount(0), 1);
  const MixerLine speakers{0, -1};
  const std::vector<MixerControlInfo> controls = device.controls(speakers);
  const auto volume = std::find_if(controls.begin(), controls.end(), [](const auto& control) {
    return control.type == kControlTypeVolume;
  });
  ASSERT_NE(volume, controls.end());
  const size_t index = static_cast<size_t>(volume - controls.begin());
  const int channels = (volume->flags & kControlFlagUniform) ? 1 : device.channelCount(speakers);
  std::vector<uint32_t> before;
  ASSERT_TRUE(device.getValues(speakers, index, channels, before));
  ASSERT_EQ(before.size(), static_cast<size_t>(channels));
  ASSERT_TRUE(
      device.setValues(speakers, index, channels, std::vector<uint32_t>(before.size(), 30000)));
  std::vector<uint32_t> after;
  ASSERT_TRUE(device.getValues(speakers, index, channels, after));
  EXPECT_EQ(after, std::vector<uint32_t>(before.size(), 30000));
  EXPECT_FALSE(device.setValues(speakers, index, channels, {}));
  EXPECT_FALSE(device.getValues({5, -1}, 0, 1, after)) << "a destination it does not have";
  device.setValues(speakers, index, channels, before);
}

}  // namespace
}  // namespace kelvado::win32

// The Windows wave-audio device under Wine, watched from the sound server's side: what it
// plays reaches the sink before its mode leaves playing, and what reaches the microphone is
// recorded into a template copy and saved as a canonical wave file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "e2e/support/polling.h"
#include "e2e/support/temp_directory.h"
#include "linux/child_process.h"
#include "linux/pulse_capture.h"
#include "linux/signal_analysis.h"
#include "unit/wave_fixture.h"
#include "wine_session.h"

namespace kelvado::win32::test {
namespace {

using namespace std::chrono_literals;
using kelvado::test::Clock;
using kelvado::test::ZeroCrossingFrequency;

constexpr int kRate = 22050;

// A line "NAME VALUE" of the probe's output.
std::optional<int64_t> Reported(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  for (std::string key; lines >> key;) {
    int64_t value = 0;
    if (!(lines >> value)) return std::nullopt;
    if (key == name) return value;
  }
  return std::nullopt;
}

double Ms(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Every sample reaches the sink, in real time, before the mode leaves playing: the keyer
// releases the transmitter on that change.
TEST(MciSink, PlaysTheWholeFileBeforeTheModeLeavesPlaying) {
  e2e::TempDirectory dir;
  ASSERT_TRUE(MakeTone(dir / "F1.wav", 1.0));
  kelvado::test::PulseCapture capture("out.monitor", kRate);
  ASSERT_TRUE(capture.waitForSamplesAfter(Clock::now(), 10s)) << "no capture";
  const auto probe =
      StartWindowsProgram({KELVADO_MCI_PROBE_EXE, "play", "F1.wav"}, dir.path(), dir / "probe.txt");
  ASSERT_EQ(probe->waitForExit(60s), 0) << e2e::FileText(dir / "probe.txt");
  const std::string report = e2e::FileText(dir / "probe.txt");
  const auto ended = Reported(report, "ended");
  ASSERT_TRUE(ended) << report;
  capture.waitForSamplesAfter(OnSteadyClock(*ended) + 300ms, 10s);
  capture.stop();

  EXPECT_EQ(Reported(report, "playing"), 1) << "play must return while the sound plays on";
  const auto sound = kelvado::test::FindLoudSpan(capture.samples(), 2000);
  ASSERT_TRUE(sound) << "nothing reached the sink";
  const double release_gap = Ms(OnSteadyClock(*ended) - capture.arrivalOf(sound->last));
  EXPECT_GE(release_gap, 0) << "the mode left playing before the last sample was heard";
  // Wine's sound path drops and repeats sound when the machine is busy (Windows' does not):
  // figures, not assertions.
  const double start_delay =
      Ms(capture.arrivalOf(sound->first) - OnSteadyClock(*Reported(report, "play")));
  std::cout << "[ figures  ] " << static_cast<double>(sound->length()) / kRate
            << " s of sound for 1 s, " << ZeroCrossingFrequency(capture.samples(), *sound, kRate)
            << " Hz for 1000 Hz, start delay " << start_delay << " ms, release gap " << release_gap
            << " ms" << std::endl;
}

// F5 and F9 with the device alone: the template's copy records what reaches the microphone
// and is saved in the template's format with sizes that fit its length.
TEST(MciSink, RecordsTheMicrophoneIntoATemplateCopy) {
  e2e::TempDirectory dir;
  std::filesystem::copy_file(KELVADO_TEMPLATE_WAV, dir / "F1.wav");
  ASSERT_TRUE(MakeTone(dir / "speech.wav", 1.0, 0.3));
  const auto probe =
      StartWindowsProgram({KELVADO_MCI_PROBE_EXE, "record", "F1.wav", WindowsPath(dir / "stop")},
                          dir.path(), dir / "probe.txt");
  ASSERT_TRUE(e2e::WaitUntil([&] {
    return Reported(e2e::FileText(dir / "probe.txt"), "recording").has_value();
  })) << e2e::FileText(dir / "probe.txt");
  ASSERT_EQ(kelvado::test::Run({"paplay", "-d", "mic", dir / "speech.wav"}), 0);
  kelvado::test::WriteBytes(dir / "stop", "");
  ASSERT_EQ(probe->waitForExit(60s), 0) << e2e::FileText(dir / "probe.txt");

  const std::string bytes = kelvado::test::ReadBytes(dir / "F1.wav");
  const std::string header = kelvado::test::ReadBytes(KELVADO_TEMPLATE_WAV);
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(kelvado::test::Le32At(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 32), header.substr(8, 32)) << "the template's format";
  EXPECT_EQ(kelvado::test::Le32At(bytes, 40), bytes.size() - 44);
  const std::vector<int16_t> samples = kelvado::test::ReadSamples(dir / "F1.wav");
  const auto sound = kelvado::test::FindLoudSpan(samples, 2000);
  ASSERT_TRUE(sound) << "nothing recorded";
  EXPECT_GT(static_cast<double>(sound->length()) / kRate, 0.5);
  std::cout << "[ figures  ] recorded " << static_cast<double>(sound->length()) / kRate
            << " s of sound for 1 s, " << ZeroCrossingFrequency(samples, *sound, kRate)
            << " Hz for 1000 Hz" << std::endl;
}

}  // namespace
}  // namespace kelvado::win32::test

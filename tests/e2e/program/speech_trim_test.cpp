#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "program/keyer_session.h"
#include "program/on_air.h"
#include "program/sound_checks.h"
#include "support/polling.h"
#include "unit/spoken_recording.h"
#include "unit/wave_fixture.h"

namespace kelvado::e2e {
namespace {

// The energy of a recording but for the 20 ms around its loudest sample: the key click.
double EnergyBesideTheClick(const std::vector<int16_t>& samples) {
  const auto click = static_cast<size_t>(
      std::max_element(samples.begin(), samples.end(),
                       [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }) -
      samples.begin());
  double energy = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (i + kRate / 100 < click || i > click + kRate / 100)
      energy += double(samples[i]) * samples[i];
  }
  return energy;
}

// A quiet speaker (peaks at -12 dBFS, under the default threshold) over room noise, and the
// F9 key heard by the microphone at the end: the whole phrase is kept and goes on air.
TEST(SpeechTrim, AQuietPhraseRecordedWithF5AndF9OutlivesTheClickOfF9) {
  const std::vector<int16_t> played =
      test::QuietPhraseAndKeyClick("Kilo Echo Lima Victor Alpha Delta Oscar calling CQ, over")
          .samples();

  KeyerSession session;
  const std::string microphone = session.scratchFile("microphone.wav");
  test::WriteWave(microphone, played);
  session.start();
  session.press({"F5"});
  ASSERT_TRUE(WaitUntil(RecordingStreamOpen)) << "F5 does not record";
  ASSERT_EQ(RunCommand({"paplay", "-d", "mic", microphone}).status, 0);
  session.press({"F9"});
  ASSERT_TRUE(WaitUntil([] { return !RecordingStreamOpen(); })) << "F9 does not stop";

  // Once phrase 1 plays, F9 has saved and trimmed it.
  const OnAir air = PressAndListen(session, "F1");
  const std::vector<int16_t> kept = test::ReadSamples(session.workFile("F1.wav"));
  const double phrase = EnergyBesideTheClick(played);
  const double energy_kept = EnergyBesideTheClick(kept) / phrase;
  const double energy_on_air = EnergyBesideTheClick(air.samples) / phrase;
  std::printf(
      "[ figures  ] kept %.2f s of %.2f s played: %.1f %% of the phrase's energy, %.1f %% "
      "on air\n",
      Seconds(kept.size()), Seconds(played.size()), 100 * energy_kept, 100 * energy_on_air);
  EXPECT_GE(energy_kept, 0.95);
  EXPECT_GE(energy_on_air, 0.95) << "the phrase did not go on air whole";
}

}  // namespace
}  // namespace kelvado::e2e

// The trimmer on spoken phrases as a desk microphone records them: room noise at -50 dBFS,
// the keyer's default settings (margins of 200 ms, threshold 100 x 128).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "phrases/silence_trimmer.h"
#include "unit/spoken_recording.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

using test::Dbfs;
using test::SpokenRecording;
using Part = SpokenRecording::Part;

constexpr int32_t kMarginMs = 200;
constexpr int64_t kThreshold = 100 * 128;
constexpr double kRate = 22050;
const char kPhrase[] = "Kilo Echo Lima Victor Alpha Delta Oscar calling CQ contest, over";

// Trims the recording as the keyer does; the samples [first, end) of it that were kept.
Part TrimAndLocate(const std::vector<int16_t>& recorded) {
  test::WriteWave("F1.wav", recorded);
  TrimSilence(test::Files(), "F1.wav", kMarginMs, kMarginMs, kThreshold);
  const std::vector<int16_t> kept = test::ReadSamples("F1.wav");
  const auto at = std::search(recorded.begin(), recorded.end(), kept.begin(), kept.end());
  if (kept.empty() || at == recorded.end()) throw std::runtime_error("not a cut of the recording");
  const auto first = static_cast<size_t>(at - recorded.begin());
  return {first, first + kept.size()};
}

// The loud-sample rule where both margins fit: it keeps 22 x B - 1 samples before the first
// sample above the threshold and 22 x E - 1 after the last one (the final sample not looked
// at).
std::vector<int16_t> LoudSampleCut(const std::vector<int16_t>& recorded) {
  size_t first = recorded.size(), last = 0;
  for (size_t i = 0; i + 1 < recorded.size(); ++i) {
    if (recorded[i] <= kThreshold) continue;
    first = std::min(first, i);
    last = i;
  }
  const auto margin = static_cast<ptrdiff_t>(22 * kMarginMs);
  return {recorded.begin() + static_cast<ptrdiff_t>(first) - margin + 1,
          recorded.begin() + static_cast<ptrdiff_t>(last) + margin};
}

double Seconds(size_t samples) {
  return static_cast<double>(samples) / kRate;
}

class SpeechTrimTest : public ::testing::Test {
 protected:
  test::ScopedWorkDir dir_;
};

// `text` spoken at `peak` over room noise of -50 dBFS, with quiet before and after it.
SpokenRecording Phrase(const std::string& text, double peak, double before = 0.6,
                       double after = 0.6) {
  SpokenRecording r(Dbfs(-50));
  r.pause(before);
  r.say(text, peak);
  r.pause(after);
  return r;
}

// What the microphone gave, and the speech that must stay.
struct Spoken {
  std::vector<int16_t> recorded;
  SpokenRecording recording;
  Part speech;
};

TEST_F(SpeechTrimTest, KeepsTheSpeechThatTheLoudSamplesMiss) {
  struct Case {
    const char* what;
    std::function<Spoken()> make;
    // The whole audible speech must stay, or at least this share of its energy.
    double least_energy;
  } cases[] = {
      {"quiet phrase, key click at the end",
       [] {
         const SpokenRecording r = test::QuietPhraseAndKeyClick(kPhrase);
         return Spoken{r.samples(), r, r.speech()};
       },
       0.95},
      {"quieter last word after a pause",
       [] {
         SpokenRecording r =
             Phrase("CQ contest, this is Kilo Echo Lima Victor Alpha, listening for", Dbfs(-3), 0.5,
                    0.221);
         const Part last = r.say("stations", 12443);
         r.pause(0.5);
         return Spoken{r.samples(), r, last};
       },
       1},
      {"DC offset of -0.25 of full scale",
       [] {
         const SpokenRecording r = Phrase(kPhrase, -Dbfs(-3), 0.5, 0.5);
         return Spoken{r.samples(-0.25 * 32768), r, r.speech()};
       },
       1},
      {"loud phrase ending in a long s",
       [] {
         const SpokenRecording r =
             Phrase("five nine, thank you, this is Kilo Echo Lima, seventy threes", Dbfs(-1));
         return Spoken{r.samples(), r, r.speech()};
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Spoken spoken = c.make();
    const Part kept = TrimAndLocate(spoken.recorded);
    const Part heard = spoken.recording.audible(spoken.speech);
    const double energy = spoken.recording.energyKept(spoken.speech, kept.first, kept.end);
    const size_t from = std::max(kept.first, heard.first), to = std::min(kept.end, heard.end);
    const size_t heard_kept = to > from ? to - from : 0;
    std::printf(
        "[ figures  ] %s: kept %.1f %% of the speech energy, %.3f s of %.3f s heard; "
        "%.2f s of %.2f s recorded\n",
        c.what, 100 * energy, Seconds(heard_kept), Seconds(heard.end - heard.first),
        Seconds(kept.end - kept.first), Seconds(spoken.recorded.size()));
    if (c.least_energy < 1) {
      EXPECT_GE(energy, c.least_energy);
    } else {
      EXPECT_LE(kept.first, heard.first);
      EXPECT_GE(kept.end, heard.end);
    }
  }
}

TEST_F(SpeechTrimTest, TrimsAsTheLoudSamplesSayWhenTheyHoldAllTheSpeech) {
  SpokenRecording click(Dbfs(-50));
  click.pause(2.5);
  click.click(Dbfs(-2));
  click.pause(0.5);
  const struct {
    const char* what;
    std::vector<int16_t> recorded;
  } cases[] = {
      {"loud phrase", Phrase(kPhrase, Dbfs(-3)).samples()},
      {"another loud phrase", Phrase("five nine, thank you, seventy three", Dbfs(-1)).samples()},
      {"room noise and a key click", click.samples()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteWave("expected.wav", LoudSampleCut(c.recorded));
    test::WriteWave("F1.wav", c.recorded);
    EXPECT_EQ(TrimSilence(test::Files(), "F1.wav", kMarginMs, kMarginMs, kThreshold),
              TrimResult::Trimmed);
    EXPECT_TRUE(test::ReadBytes("F1.wav") == test::ReadBytes("expected.wav"))
        << test::ReadSamples("F1.wav").size() << " samples kept instead of "
        << test::ReadSamples("expected.wav").size();
  }
}

}  // namespace
}  // namespace kelvado

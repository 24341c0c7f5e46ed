#include "phrases/speech_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvado {

namespace {

// The constants come from phrases spoken by espeak-ng at 175 to 280 words a minute, with
// peaks from -12 to -1 dBFS over room noise of -50 dBFS, and from what a desk microphone
// hears of a key.

// A frame quieter than one step of 16 bits holds no sound at all: a muted input, or one that
// has not started yet. It tells nothing of the room's noise.
constexpr double kSilentDecibels = -90;
// The noise floor is the level of the quietest tenth of the frames. A recording made with F5
// and F9 starts and ends with quiet, and speech pauses between words, so a tenth of it is
// noise even when speech fills most of it.
constexpr double kNoiseShare = 0.1;
// Speech stands 10 dB above the noise floor: the vowels of a quiet speaker (peaks at
// -12 dBFS) lie 20 to 28 dB above room noise of -50 dBFS, while the frames of steady noise stay
// within a few dB of their quietest.
constexpr double kSpeechAboveNoise = 10;
// Frames below -60 dBFS are never speech, even over digital silence: a voice that faint
// could not be used on air.
constexpr double kFaintestSpeech = -60;
// Speech holds a run of at least 80 ms of loud frames: so does the shortest word said alone
// at 280 words a minute ("it"; 140 ms and more at 175), while a key click of a few
// milliseconds covers one or two frames.
constexpr int64_t kSyllableFrames = 4;
// Loud frames at most 200 ms apart belong together: a stop's closure or a short pause
// between words, so that the burst of a final "t" or a trailing "s" counts with its word.
constexpr int64_t kBridgedFrames = 10;

// The samples of frames first..last, frames numbered from 0.
SampleSpan FrameSamples(int64_t first, int64_t last) {
  return {first * kSpeechFrameSamples + 1, (last + 1) * kSpeechFrameSamples};
}

}  // namespace

double FrameLevels::level() const {
  const double n = static_cast<double>(kSpeechFrameSamples);
  // Mean-square deviation from the mean, exact in integers: n x squares - sum^2 >= 0.
  const int64_t deviation = kSpeechFrameSamples * squares_ - sum_ * sum_;
  if (deviation <= 0) return -std::numeric_limits<double>::infinity();
  return 10 * std::log10(static_cast<double>(deviation) / (n * n * 32768.0 * 32768.0));
}

void SpeechLevel::add(const uint8_t* bytes, int64_t samples) {
  frames_.add(bytes, samples, [this](int64_t frame, double level) {
    if (level < kSilentDecibels) return;
    const auto index = static_cast<size_t>(level - kSilentDecibels);
    Decibel& decibel = decibels_[std::min(index, decibels_.size() - 1)];
    if (decibel.frames++ == 0) decibel.first = frame;
    decibel.last = frame;
    ++counted_;
  });
}

double SpeechLevel::decibels() const {
  double noise_floor = kSilentDecibels;
  int64_t quieter = 0;
  for (size_t index = 0; index < decibels_.size(); ++index) {
    quieter += decibels_[index].frames;
    if (static_cast<double>(quieter) > kNoiseShare * static_cast<double>(counted_)) {
      noise_floor = kSilentDecibels + static_cast<double>(index);
      break;
    }
  }
  return std::max(noise_floor + kSpeechAboveNoise, kFaintestSpeech);
}

std::optional<SampleSpan> SpeechLevel::loudFrames() const {
  int64_t first = -1, last = -1;
  for (auto index = static_cast<size_t>(decibels() - kSilentDecibels); index < decibels_.size();
       ++index) {
    const Decibel& decibel = decibels_[index];
    if (decibel.frames == 0) continue;
    if (first < 0 || decibel.first < first) first = decibel.first;
    last = std::max(last, decibel.last);
  }
  if (first < 0) return std::nullopt;
  return FrameSamples(first, last);
}

void SpeechFinder::add(const uint8_t* bytes, int64_t samples) {
  frames_.add(bytes, samples, [this](int64_t frame, double level) { take(frame, level); });
}

void SpeechFinder::take(int64_t frame, double level) {
  if (level < speech_decibels_) return;
  if (group_last_ < 0 || frame - group_last_ - 1 > kBridgedFrames) {
    if (group_is_speech_) {
      if (speech_first_ < 0) speech_first_ = group_first_;
      speech_last_ = group_last_;
    }
    group_first_ = frame;
    group_is_speech_ = false;
    run_frames_ = 0;
  }
  run_frames_ = frame == group_last_ + 1 ? run_frames_ + 1 : 1;
  group_last_ = frame;
  group_is_speech_ = group_is_speech_ || run_frames_ >= kSyllableFrames;
}

std::optional<SampleSpan> SpeechFinder::span() const {
  int64_t first = speech_first_, last = speech_last_;
  if (group_is_speech_) {
    if (first < 0) first = group_first_;
    last = group_last_;
  }
  if (first < 0) return std::nullopt;
  return FrameSamples(first, last);
}

}  // namespace kelvado

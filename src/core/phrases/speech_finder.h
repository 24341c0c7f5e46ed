#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "common/little_endian.h"

namespace kelvado {

// Where speech lies in a 16-bit mono 22050 Hz recording, found in two passes over its samples
// with memory that does not grow with its length: the first measures the recording's own noise
// floor and bounds the frames loud enough to be speech (`SpeechLevel`), the second finds the
// speech among them (`SpeechFinder`). Loudness is
// the energy of 20 ms frames with their mean removed, so that a DC offset and the polarity do
// not count, and speech is a run of frames long enough to be a syllable, which a key click
// never is.

inline constexpr int64_t kSpeechFrameSamples = 441;  // 20 ms

// Samples first..last of a recording, numbered from 1.
struct SampleSpan {
  int64_t first;
  int64_t last;
};

// The level in dB below full scale of each whole frame of the samples fed, block by block.
class FrameLevels {
 public:
  // Calls `on_frame(frame, level)` for every frame completed, frames numbered from 0.
  template <typename OnFrame>
  void add(const uint8_t* bytes, int64_t samples, OnFrame&& on_frame);

 private:
  double level() const;

  int64_t sum_ = 0;
  int64_t squares_ = 0;
  int64_t count_ = 0;
  int64_t frames_ = 0;
};

// First pass: the level a frame must reach to be speech, and where frames that loud lie.
class SpeechLevel {
 public:
  void add(const uint8_t* bytes, int64_t samples);
  double decibels() const;
  // From the first to the last frame as loud as `decibels()` (with a few up to 1 dB quieter):
  // all the speech lies within, if there is any.
  std::optional<SampleSpan> loudFrames() const;

 private:
  // Per decibel from -90 to 0 dBFS: how many frames, the first and the last of them.
  struct Decibel {
    int64_t frames = 0;
    int64_t first = 0;
    int64_t last = 0;
  };
  FrameLevels frames_;
  std::array<Decibel, 90> decibels_{};
  int64_t counted_ = 0;
};

// Second pass: from the first to the last frame of speech, short pauses inside it bridged.
class SpeechFinder {
 public:
  explicit SpeechFinder(double speech_decibels) : speech_decibels_(speech_decibels) {}
  void add(const uint8_t* bytes, int64_t samples);
  std::optional<SampleSpan> span() const;

 private:
  void take(int64_t frame, double level);

  double speech_decibels_;
  FrameLevels frames_;
  // The frames found loud so far: the current group of them (runs no further apart than
  // a bridged pause), the run that ends it, and the speech of the groups before.
  int64_t group_first_ = -1;
  int64_t group_last_ = -1;
  int64_t run_frames_ = 0;
  bool group_is_speech_ = false;
  int64_t speech_first_ = -1;
  int64_t speech_last_ = -1;
};

template <typename OnFrame>
void FrameLevels::add(const uint8_t* bytes, int64_t samples, OnFrame&& on_frame) {
  while (samples > 0) {
    // Local sums: the compiler keeps them in registers, as it cannot for members that the
    // bytes might alias.
    const int64_t take = std::min(samples, kSpeechFrameSamples - count_);
    int32_t sum = 0;  // at most 441 x 32768
    int64_t squares = 0;
    for (int64_t i = 0; i < take; ++i) {
      const int32_t v = GetLe16Signed(bytes + 2 * i);
      sum += v;
      squares += v * v;
    }
    sum_ += sum;
    squares_ += squares;
    count_ += take;
    bytes += 2 * take;
    samples -= take;
    if (count_ < kSpeechFrameSamples) continue;
    on_frame(frames_++, level());
    sum_ = squares_ = count_ = 0;
  }
}

}  // namespace kelvado

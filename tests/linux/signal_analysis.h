#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvado::test {

// A cosine tone, 16-bit mono at `rate`: it starts and ends at full amplitude, so its edges
// are sharp.
std::vector<int16_t> Tone(double seconds, double frequency, int amplitude, int rate = 22050);

// The first and last sample louder than a threshold.
struct LoudSpan {
  size_t first;
  size_t last;
  size_t length() const { return last - first + 1; }
};
std::optional<LoudSpan> FindLoudSpan(const std::vector<int16_t>& samples, int threshold);

// The longest run of samples no louder than `threshold` inside `span`: a dropout.
size_t LongestQuietRun(const std::vector<int16_t>& samples, LoudSpan span, int threshold);

// Frequency from the sign changes between two samples of a mono signal.
double ZeroCrossingFrequency(const std::vector<int16_t>& samples, LoudSpan span, int rate);

}  // namespace kelvado::test

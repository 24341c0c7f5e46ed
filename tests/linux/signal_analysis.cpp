/*
 * Builds cosine test tones and measures 16-bit sample vectors: FindLoudSpan returns the first and
 * last sample above a threshold, and that span bounds the dropout search in LongestQuietRun and
 * the crossing count in ZeroCrossingFrequency.
 */
#include "signal_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kelvado::test {

std::vector<int16_t> Tone(double seconds, double frequency, int amplitude, int rate) {
  // The size truncates toward zero, so 1.0 s at 22050 gives 22050 samples.
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i) / rate;
    samples[i] = static_cast<int16_t>(std::lround(amplitude * std::cos(phase)));
  }
  return samples;
}

std::optional<LoudSpan> FindLoudSpan(const std::vector<int16_t>& samples, int threshold) {
  std::optional<LoudSpan> span;
  for (size_t i = 0; i < samples.size(); ++i) {
    // A sample equal to the threshold counts as quiet.
    if (std::abs(samples[i]) <= threshold) continue;
    if (!span) span = LoudSpan{i, i};
    span->last = i;
  }
  return span;
}

size_t LongestQuietRun(const std::vector<int16_t>& samples, LoudSpan span, int threshold) {
  size_t longest = 0, run = 0;
  for (size_t i = span.first; i <= span.last; ++i) {
    // Any loud sample resets the run to zero.
    run = std::abs(samples[i]) <= threshold ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

double ZeroCrossingFrequency(const std::vector<int16_t>& samples, LoudSpan span, int rate) {
  size_t crossings = 0;
  for (size_t i = span.first + 1; i <= span.last; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  const double seconds = static_cast<double>(span.length()) / rate;
  // Each cycle crosses zero twice, so a 1000 Hz tone over 1 s gives about 2000 crossings, which
  // works out to 1000.
  return static_cast<double>(crossings) / 2.0 / seconds;
}

}  // namespace kelvado::test

/*
 * Helpers the end-to-end program tests share for timing and measuring captured sound at kRate
 * samples per second, and for asking the sound server through pactl whether any recording stream
 * exists.
 */
#include "sound_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/child_process.h"

namespace kelvado::e2e {

double Seconds(size_t samples) {
  // For example, 44100 samples at 22050 per second give 2.0 s.
  return static_cast<double>(samples) / kRate;
}

double Rms(const std::vector<int16_t>& samples, test::LoudSpan span) {
  double sum = 0;
  for (size_t i = span.first; i <= span.last; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(span.length()));
}

size_t LongestQuietRun(const std::vector<int16_t>& samples, test::LoudSpan span) {
  return test::LongestQuietRun(samples, span, kLoudness);
}

bool RecordingStreamOpen() {
  // pactl prints one line per recording stream, so any output at all means some program is
  // recording.
  return !RunCommand({"pactl", "list", "short", "source-outputs"}).output.empty();
}

}  // namespace kelvado::e2e

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "signal_analysis.h"

namespace kelvado::e2e {

inline constexpr int kRate = 22050;
// Well above what resampling leaves of silence, well below the test tones' peaks.
inline constexpr int kLoudness = 2000;

using test::Tone;

double Seconds(size_t samples);
double Rms(const std::vector<int16_t>& samples, test::LoudSpan span);
// The longest run of samples no louder than kLoudness inside `span`: a dropout on air.
size_t LongestQuietRun(const std::vector<int16_t>& samples, test::LoudSpan span);
// Whether a program records from the test server now.
bool RecordingStreamOpen();

}  // namespace kelvado::e2e

#pragma once

#include <cstdint>
#include <string>

#include "common/file_system.h"

namespace kelvado {

// Cuts the quiet before the first and after the last loud sample (value > threshold) from a
// 16-bit mono 22050 Hz wave file, keeping `keep_begin_ms` and `keep_end_ms` of it. A second
// look finds the speech by its level above the recording's noise, whatever the loud samples
// say: when some of it lies outside that span, the kept span grows to hold all of it, with the
// same margins around it (TrimmedAroundSpeech); it never shrinks. The trimmed copy is written
// to a replacement file beside it, which then takes its place atomically. A file of any other
// layout, or one with too little sound to trim, is left exactly as it is. Memory use does not
// depend on the file's length. Raises "Cannot open file %s", "Cannot create file %s", "Stream
// read error" or "Stream write error"; the file is then left as it was.
enum class TrimResult { Trimmed, TrimmedAroundSpeech, NothingToTrim, UnsupportedFormat };

TrimResult TrimSilence(FileSystem& files, const std::string& file_name, int32_t keep_begin_ms,
                       int32_t keep_end_ms, int64_t threshold);

}  // namespace kelvado

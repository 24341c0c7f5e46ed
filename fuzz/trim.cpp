// The silence trimmer on arbitrary file bytes and settings: it never crashes, and the file it
// leaves is the one it was given or a whole trimmed copy with size fields that match.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/error.h"
#include "common/little_endian.h"
#include "files/posix_file_system.h"
#include "phrases/silence_trimmer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  // Margins as the spin edits can hold them (typed, never clamped), the threshold's setting.
  const auto begin = static_cast<int16_t>(kelvado::GetLe(data, 2));
  const auto end = static_cast<int16_t>(kelvado::GetLe(data + 2, 2));
  const int64_t threshold = int64_t{data[4]} * 128;
  const std::string file = "F1.wav";
  const std::string original(reinterpret_cast<const char*>(data + 6), size - 6);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << original;

  kelvado::PosixFileSystem files;
  kelvado::TrimResult result;
  try {
    result = kelvado::TrimSilence(files, file, begin, end, threshold);
  } catch (const kelvado::Error&) {
    return 0;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (result == kelvado::TrimResult::UnsupportedFormat ||
      result == kelvado::TrimResult::NothingToTrim) {
    if (after != original) std::abort();
    return 0;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(after.data());
  if (after.size() < 44 || kelvado::GetLe(bytes + 40, 4) != after.size() - 44 ||
      kelvado::GetLe(bytes + 4, 4) != after.size() - 8 || after.size() > original.size())
    std::abort();
  return 0;
}

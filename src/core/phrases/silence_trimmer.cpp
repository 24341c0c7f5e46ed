#include "phrases/silence_trimmer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/error.h"
#include "common/little_endian.h"
#include "phrases/wave_header.h"

namespace kelvado {

namespace {

constexpr size_t kBlockBytes = 44100;  // one second of sound
constexpr int64_t kSamplesPerMs = 22;

// The first loud sample and the last one after it, numbered from 1.
struct LoudSpan {
  int64_t counter = 1;
  int64_t start = 0;
  int64_t end = 0;
  bool found = false;
  bool ended = false;

  void scan(const uint8_t* bytes, int64_t samples, int64_t threshold) {
    for (int64_t i = 0; i < samples; ++i, ++counter) {
      if (GetLe16Signed(bytes + 2 * i) <= threshold) continue;
      if (!found) {
        start = counter;
        found = true;
      } else {
        end = counter;
        ended = true;
      }
    }
  }
};

// The samples to copy: from the one after `start`, `samples` − 1 of them.
struct KeptSpan {
  int64_t start;
  int64_t samples;
};

void ReadExactly(InputFile& in, uint8_t* buffer, size_t size) {
  if (in.read(buffer, size) != size) throw Error("Stream read error");
}

// One forward pass over the samples in one-second blocks. The tail leaves out the file's
// last sample, as the scan always has.
LoudSpan ScanLoudSpan(InputFile& in, int64_t file_size, int64_t threshold) {
  std::vector<uint8_t> buffer(kBlockBytes);
  LoudSpan span;
  int64_t position = kWaveHeaderBytes;
  while (position < file_size - static_cast<int64_t>(kBlockBytes)) {
    ReadExactly(in, buffer.data(), kBlockBytes);
    span.scan(buffer.data(), kBlockBytes / 2, threshold);
    position += kBlockBytes;
  }
  const int64_t rest = file_size - position;
  if (rest >= 2) {
    ReadExactly(in, buffer.data(), static_cast<size_t>(rest - 2));
    span.scan(buffer.data(), rest / 2 - 1, threshold);
  }
  return span;
}

// The loud span widened by the margins that fit, if it is long enough to be worth a trim.
std::optional<KeptSpan> SpanToKeep(const LoudSpan& span, int32_t keep_begin_ms, int32_t keep_end_ms,
                                   int64_t data_bytes) {
  if (!span.found || !span.ended) return std::nullopt;
  int64_t start = span.start;
  int64_t end = span.end;
  if (kSamplesPerMs * keep_begin_ms < start) start -= kSamplesPerMs * keep_begin_ms;
  if (2 * end + 2 * kSamplesPerMs * keep_end_ms < data_bytes) end += kSamplesPerMs * keep_end_ms;
  const int64_t samples = end - start;
  // Negative margins (typed, never clamped) must not turn the span inside out.
  if (start < 1 || samples <= 1) return std::nullopt;
  if (int64_t{keep_begin_ms} + keep_end_ms >= samples / kSamplesPerMs) return std::nullopt;
  return KeptSpan{start, samples};
}

// The trimmed copy, written whole but not yet in the file's place.
std::unique_ptr<ReplacementFile> WriteTrimmed(FileSystem& files, InputFile& in,
                                              const uint8_t* header, KeptSpan kept,
                                              const std::string& file_name) {
  auto out = files.createReplacement(file_name);
  const auto copied = static_cast<uint32_t>(2 * kept.samples - 2);
  uint8_t fields[kWaveHeaderBytes];
  std::copy_n(header, kWaveHeaderBytes, fields);
  PutLe(fields + 4, copied + static_cast<uint32_t>(kWaveHeaderBytes - 8), 4);
  PutLe(fields + 40, copied, 4);
  out->write(fields, kWaveHeaderBytes);

  in.seek(kWaveHeaderBytes + 2 * static_cast<uint64_t>(kept.start));
  std::vector<uint8_t> buffer(kBlockBytes);
  for (uint32_t left = copied; left > 0;) {
    const auto chunk = std::min<uint32_t>(left, kBlockBytes);
    ReadExactly(in, buffer.data(), chunk);
    out->write(buffer.data(), chunk);
    left -= chunk;
  }
  return out;
}

}  // namespace

TrimResult TrimSilence(FileSystem& files, const std::string& file_name, int32_t keep_begin_ms,
                       int32_t keep_end_ms, int64_t threshold) {
  auto in = files.openForReading(file_name);
  uint8_t header[kWaveHeaderBytes];
  // Not a recording of ours: leave it as recorded.
  if (in->read(header, kWaveHeaderBytes) != kWaveHeaderBytes || !IsPhraseHeader(header))
    return TrimResult::UnsupportedFormat;

  const auto file_size = static_cast<int64_t>(in->size());
  const LoudSpan span = ScanLoudSpan(*in, file_size, threshold);
  const auto kept = SpanToKeep(span, keep_begin_ms, keep_end_ms, file_size - kWaveHeaderBytes);
  if (!kept) return TrimResult::NothingToTrim;
  const auto trimmed = WriteTrimmed(files, *in, header, *kept, file_name);
  // Closed first: Windows renames nothing over a file that is still open.
  in.reset();
  trimmed->commit();
  return TrimResult::Trimmed;
}

}  // namespace kelvado

#include "phrases/silence_trimmer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/error.h"
#include "common/little_endian.h"
#include "phrases/speech_finder.h"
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

  // The first loud sample is looked for from the front, the last from the back of each block:
  // the same span as taking every loud sample in turn, in a fraction of the time.
  void scan(const uint8_t* bytes, int64_t samples, int64_t threshold) {
    const auto loud = [&](int64_t i) { return GetLe16Signed(bytes + 2 * i) > threshold; };
    int64_t i = 0;
    if (!found) {
      while (i < samples && !loud(i)) ++i;
      if (i < samples) {
        start = counter + i++;
        found = true;
      }
    }
    for (int64_t last = samples - 1; last >= i; --last) {
      if (!loud(last)) continue;
      end = counter + last;
      ended = true;
      break;
    }
    counter += samples;
  }
};

// The samples to copy, numbered from 1.
struct KeptSpan {
  int64_t first;
  int64_t last;
};

void ReadExactly(InputFile& in, uint8_t* buffer, size_t size) {
  if (in.read(buffer, size) != size) throw Error("Stream read error");
}

// One forward pass over the samples in one-second blocks, from the read position just after
// the header. The tail leaves out the file's last sample, as the scan always has.
template <typename OnBlock>
void ScanSamples(InputFile& in, int64_t file_size, OnBlock&& on_block) {
  std::vector<uint8_t> buffer(kBlockBytes);
  int64_t position = kWaveHeaderBytes;
  while (position < file_size - static_cast<int64_t>(kBlockBytes)) {
    ReadExactly(in, buffer.data(), kBlockBytes);
    on_block(buffer.data(), static_cast<int64_t>(kBlockBytes / 2));
    position += kBlockBytes;
  }
  const int64_t rest = file_size - position;
  if (rest >= 2) {
    ReadExactly(in, buffer.data(), static_cast<size_t>(rest - 2));
    on_block(buffer.data(), rest / 2 - 1);
  }
}

// The loud span widened by the margins that fit, if it is long enough to be worth a trim.
// The copy begins one sample after the widened start and ends one before the widened end.
std::optional<KeptSpan> SpanToKeep(const LoudSpan& span, int32_t keep_begin_ms, int32_t keep_end_ms,
                                   int64_t data_bytes) {
  if (!span.found || !span.ended) return std::nullopt;
  int64_t start = span.start;
  int64_t end = span.end;
  if (kSamplesPerMs * keep_begin_ms < start) start -= kSamplesPerMs * keep_begin_ms;
  if (2 * end + 2 * kSamplesPerMs * keep_end_ms < data_bytes) end += kSamplesPerMs * keep_end_ms;
  // Negative margins (typed, never clamped) must not turn the span inside out.
  if (start < 1 || end - start <= 1) return std::nullopt;
  if (int64_t{keep_begin_ms} + keep_end_ms >= (end - start) / kSamplesPerMs) return std::nullopt;
  return KeptSpan{start + 1, end - 1};
}

// Whether the kept span holds the speech. Frames place speech only to within a frame: a
// speech frame that reaches into the kept span counts as kept. And a sound's last cycle (the
// half below zero after its last loud sample) can carry a frame's energy into the next one:
// speech that reaches no more than two frames (40 ms) past the loud samples counts as theirs,
// wherever the margins end.
bool HoldsSpeech(const LoudSpan& loud, KeptSpan kept, SampleSpan speech) {
  constexpr int64_t kFrame = kSpeechFrameSamples;
  return (speech.first + kFrame > kept.first || speech.first + 2 * kFrame > loud.start) &&
         (speech.last - kFrame < kept.last || speech.last - 2 * kFrame < loud.end);
}

// The loud samples need not tell where the speech is: a key click can be the loudest sound of
// a quiet speaker's recording, a last word can stay under the threshold, a DC offset can hold
// one polarity under it. The kept span then grows to take the speech with the operator's
// margins around it, as far as the recording goes; it never shrinks.
KeptSpan WithSpeech(KeptSpan kept, SampleSpan speech, int32_t keep_begin_ms, int32_t keep_end_ms,
                    int64_t samples) {
  const int64_t before = kSamplesPerMs * std::max(keep_begin_ms, 0);
  const int64_t after = kSamplesPerMs * std::max(keep_end_ms, 0);
  return {std::min(kept.first, std::max<int64_t>(speech.first - before, 1)),
          std::max(kept.last, std::min(speech.last + after, samples))};
}

// The trimmed copy, written whole but not yet in the file's place.
std::unique_ptr<ReplacementFile> WriteTrimmed(FileSystem& files, InputFile& in,
                                              const uint8_t* header, KeptSpan kept,
                                              const std::string& file_name) {
  auto out = files.createReplacement(file_name);
  const auto copied = static_cast<uint32_t>(2 * (kept.last - kept.first + 1));
  uint8_t fields[kWaveHeaderBytes];
  std::copy_n(header, kWaveHeaderBytes, fields);
  PutLe(fields + 4, copied + static_cast<uint32_t>(kWaveHeaderBytes - 8), 4);
  PutLe(fields + 40, copied, 4);
  out->write(fields, kWaveHeaderBytes);

  in.seek(kWaveHeaderBytes + 2 * static_cast<uint64_t>(kept.first - 1));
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
  LoudSpan span;
  SpeechLevel speech_level;
  ScanSamples(*in, file_size, [&](const uint8_t* bytes, int64_t samples) {
    span.scan(bytes, samples, threshold);
    speech_level.add(bytes, samples);
  });
  const int64_t data_bytes = file_size - kWaveHeaderBytes;
  const auto kept = SpanToKeep(span, keep_begin_ms, keep_end_ms, data_bytes);
  if (!kept) return TrimResult::NothingToTrim;

  // A second look, for speech the loud samples missed. Frames as loud as speech bound it: when
  // they all lie in the kept span, so does the speech, and the first pass was enough.
  std::optional<KeptSpan> widened;
  const auto loud_frames = speech_level.loudFrames();
  if (loud_frames && !HoldsSpeech(span, *kept, *loud_frames)) {
    SpeechFinder speech(speech_level.decibels());
    in->seek(kWaveHeaderBytes);
    ScanSamples(*in, file_size,
                [&](const uint8_t* bytes, int64_t samples) { speech.add(bytes, samples); });
    const auto found = speech.span();
    if (found && !HoldsSpeech(span, *kept, *found))
      widened = WithSpeech(*kept, *found, keep_begin_ms, keep_end_ms, data_bytes / 2);
  }
  const auto trimmed = WriteTrimmed(files, *in, header, widened.value_or(*kept), file_name);
  // Closed first: Windows renames nothing over a file that is still open.
  in.reset();
  trimmed->commit();
  return widened ? TrimResult::TrimmedAroundSpeech : TrimResult::Trimmed;
}

}  // namespace kelvado

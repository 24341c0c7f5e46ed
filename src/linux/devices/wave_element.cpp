#include "devices/wave_element.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include "common/error.h"
#include "common/little_endian.h"
#include "files/posix_file_system.h"
#include "phrases/wave_header.h"

namespace kelvado {

namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

std::vector<uint8_t> CanonicalWaveBytes(const WaveElement& element) {
  const auto data_bytes = static_cast<uint32_t>(element.samples.size() * 2);
  const WaveHeader header =
      CanonicalWaveHeader(static_cast<uint32_t>(element.sampleRate),
                          static_cast<uint16_t>(element.channels), data_bytes);
  std::vector<uint8_t> out(header.begin(), header.end());
  out.resize(header.size() + data_bytes);
  uint8_t* samples = out.data() + header.size();
  for (const int16_t sample : element.samples) {
    PutLe(samples, static_cast<uint16_t>(sample), 2);
    samples += 2;
  }
  return out;
}

}  // namespace

WaveLoadResult LoadWaveFile(const std::string& path, WaveElement& element) {
  // A named pipe would hold the open until someone writes into it, and a device may never
  // answer: only a regular file is read, and finding out never waits.
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return WaveLoadResult::NotFound;
    return errno == EINVAL ? WaveLoadResult::NotRegularFile : WaveLoadResult::AccessDenied;
  }
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
  if (!file || info.channels < 1 || info.samplerate < 1) return WaveLoadResult::NotDecodable;

  WaveElement loaded;
  loaded.sampleRate = info.samplerate;
  loaded.channels = info.channels;
  // The frame count is the header's claim, which a damaged file can inflate far beyond what it
  // holds: room is made ahead only for what a long phrase needs, and grows with what is read.
  constexpr sf_count_t kFramesReservedAtMost = 48000 * 60 * 10;
  loaded.samples.reserve(
      static_cast<size_t>(std::clamp<sf_count_t>(info.frames, 0, kFramesReservedAtMost)) *
      static_cast<size_t>(info.channels));
  // Read as floats, which libsndfile scales to full range from every encoding (reading
  // floating-point files as integers would not scale them); a 16-bit file comes back exact.
  std::vector<float> block(4096 * static_cast<size_t>(info.channels));
  sf_count_t frames;
  while ((frames = sf_readf_float(file.get(), block.data(), 4096)) > 0) {
    const auto count = static_cast<size_t>(frames) * static_cast<size_t>(info.channels);
    for (size_t i = 0; i < count; ++i) {
      const float scaled = std::clamp(block[i] * 32768.0f, -32768.0f, 32767.0f);
      loaded.samples.push_back(static_cast<int16_t>(std::lrint(scaled)));
    }
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) return WaveLoadResult::NotDecodable;
  element = std::move(loaded);
  return WaveLoadResult::Loaded;
}

bool SaveCanonicalWave(const std::string& path, const WaveElement& element) {
  const std::vector<uint8_t> bytes = CanonicalWaveBytes(element);
  try {
    PosixFileSystem files;
    WriteFileAtomically(files, path, bytes.data(), bytes.size());
  } catch (const Error&) {
    return false;
  }
  return true;
}

}  // namespace kelvado

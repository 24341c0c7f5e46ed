// Prints the silence trimmer's throughput and peak memory for recordings of 1, 10 and 60
// minutes, and for 10 minutes whose speech the loud samples miss in part.
// Peak memory is the process's high-water mark; it must not grow with the recording's length.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "files/posix_file_system.h"
#include "phrases/silence_trimmer.h"
#include "phrases/wave_header.h"

namespace {

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Quiet, one loud tone in the middle, quiet: written a second at a time. With
// `speech_under_threshold` the quiet is low noise and the first quarter holds a tone below the
// threshold, which the trimmer finds in a second pass and keeps.
void WriteRecording(const std::string& path, int seconds, bool speech_under_threshold) {
  const uint32_t data = static_cast<uint32_t>(seconds) * 44100;
  std::ofstream out(path, std::ios::binary);
  const kelvado::WaveHeader header = kelvado::CanonicalWaveHeader(22050, 1, data);
  out.write(reinterpret_cast<const char*>(header.data()),
            static_cast<std::streamsize>(header.size()));
  std::vector<char> second(44100);
  uint32_t noise = 1;
  for (int s = 0; s < seconds; ++s) {
    const bool loud = s >= seconds / 4 && s < seconds * 3 / 4;
    const int tone = loud ? 20000 : speech_under_threshold && s < seconds / 4 ? 3000 : 0;
    for (size_t i = 0; i < second.size(); i += 2) {
      noise = noise * 1664525 + 1013904223;
      const int quiet = speech_under_threshold ? static_cast<int>(noise >> 26) - 32 : 30;
      const int16_t v = static_cast<int16_t>(tone ? ((i / 2) % 50 < 25 ? tone : -tone) : quiet);
      kelvado::PutLe(reinterpret_cast<uint8_t*>(&second[i]), static_cast<uint16_t>(v), 2);
    }
    out.write(second.data(), static_cast<std::streamsize>(second.size()));
  }
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kelvado-trim-bench";
  fs::create_directories(dir);
  std::printf("%-12s %10s %12s %14s\n", "recording", "MiB", "MiB/s", "peak RSS KiB");
  const struct {
    int minutes;
    bool speech_under_threshold;
  } runs[] = {{1, false}, {10, false}, {60, false}, {10, true}};
  for (const auto& run : runs) {
    const std::string file = (dir / "F1.wav").string();
    WriteRecording(file, run.minutes * 60, run.speech_under_threshold);
    const double mib = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    const auto start = std::chrono::steady_clock::now();
    kelvado::PosixFileSystem files;
    kelvado::TrimSilence(files, file, 200, 200, 100 * 128);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%3d min%-5s %10.1f %12.1f %14ld\n", run.minutes,
                run.speech_under_threshold ? " *" : "", mib, mib / took.count(), PeakRssKb());
  }
  std::printf("* a quiet tone before the loud one: read twice, and kept\n");
  fs::remove_all(dir);
  return 0;
}

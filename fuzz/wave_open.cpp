// The wave-file opener on arbitrary file bytes: it never crashes, whatever a header claims,
// and a file it loads is whole samples of every channel that the canonical save keeps exactly.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "devices/wave_element.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = "phrase.wav";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  kelvado::WaveElement element;
  if (kelvado::LoadWaveFile(file, element) != kelvado::WaveLoadResult::Loaded) return 0;
  if (element.channels < 1 || element.sampleRate < 1 ||
      element.samples.size() % static_cast<size_t>(element.channels) != 0)
    std::abort();

  const std::string saved = "saved.wav";
  if (!kelvado::SaveCanonicalWave(saved, element)) std::abort();
  kelvado::WaveElement again;
  if (kelvado::LoadWaveFile(saved, again) != kelvado::WaveLoadResult::Loaded ||
      again.channels != element.channels || again.sampleRate != element.sampleRate ||
      again.samples != element.samples)
    std::abort();
  return 0;
}

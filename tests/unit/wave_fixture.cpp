#include "unit/wave_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "common/little_endian.h"

namespace kelvado::test {

namespace fs = std::filesystem;

// Written out by hand rather than by the program's own header code, which tests check
// against it.
const uint8_t kPhraseHeader[44] = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                                   'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC, 0,   0,   2,
                                   0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};

void WriteWave(const std::string& path, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(std::begin(kPhraseHeader), std::end(kPhraseHeader));
  out.resize(out.size() + 2 * samples.size());
  const auto data_bytes = static_cast<uint32_t>(2 * samples.size());
  PutLe(&out[4], data_bytes + 36, 4);
  PutLe(&out[40], data_bytes, 4);
  for (size_t i = 0; i < samples.size(); ++i) {
    PutLe(&out[44 + 2 * i], static_cast<uint16_t>(samples[i]), 2);
  }
  WriteBytes(path, std::string(out.begin(), out.end()));
}

std::vector<int16_t> ReadSamples(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  std::vector<int16_t> samples;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    samples.push_back(GetLe16Signed(reinterpret_cast<const uint8_t*>(&bytes[i])));
  }
  return samples;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t Le32At(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
  return v;
}

// A name nobody else has taken: creating the directory claims it.
ScopedWorkDir::ScopedWorkDir() : previous_(fs::current_path().string()) {
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("kelvado-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) path_ = candidate.string();
  }
  if (path_.empty()) throw std::runtime_error("no temporary directory");
  fs::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

}  // namespace kelvado::test

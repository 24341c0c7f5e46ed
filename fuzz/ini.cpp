// The settings file on arbitrary text and an arbitrary run of reads and writes: it never
// crashes, and a value written plainly reads back as written.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/posix_file_system.h"
#include "settings/ini_profile.h"

namespace {

const char* const kNames[] = {"TfmMain", "Station", "cbAdress_Text", "Key", "tfmmain", "key"};

// A value the profile rules give back unchanged: no line break, no blanks around it, no
// enclosing quotes, not too long.
bool Plain(const std::string& value) {
  if (value.empty() || value.size() > 2047) return false;
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  if (static_cast<unsigned char>(value.front()) <= ' ') return false;
  if (static_cast<unsigned char>(value.back()) <= ' ') return false;
  return !(value.size() >= 2 && value.front() == value.back() &&
           (value.front() == '"' || value.front() == '\''));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  std::ofstream("Kelvado.ini", std::ios::binary | std::ios::trunc) << input.substr(0, split);
  if (split == std::string::npos) return 0;

  kelvado::PosixFileSystem files;
  kelvado::IniProfile profile(files, "Kelvado.ini");
  // Operations: a byte naming section and key, then a value up to the next 0x01.
  size_t at = split + 1;
  while (at < input.size()) {
    const auto op = static_cast<uint8_t>(input[at++]);
    const std::string section = kNames[op % 2];
    const std::string key = kNames[2 + (op / 2) % 4];
    const size_t stop = input.find('\x01', at);
    const std::string value = input.substr(at, stop == std::string::npos ? stop : stop - at);
    at = stop == std::string::npos ? input.size() : stop + 1;
    if (op & 0x80) {
      profile.read(section, key);
      continue;
    }
    if (profile.write(section, key, value) && Plain(value) && profile.read(section, key) != value)
      std::abort();
  }
  return 0;
}

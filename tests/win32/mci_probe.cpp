// The Windows wave-audio device driven from the Linux side of a test, which watches the
// sound server meanwhile:
//
//   mci_probe play FILE           opens and plays FILE, polls the mode every millisecond and
//                                 prints "play T", "playing 0|1" (right after play returned)
//                                 and "ended T" when the mode leaves playing
//   mci_probe record FILE STOP    opens FILE, starts recording, prints "recording T", stops
//                                 once a file STOP exists, saves into FILE and closes
//
// T is the wall-clock time in nanoseconds since 1970, which Wine takes from the same clock
// as the Linux side. Each step's device result is printed as "STEP CODE" when not 0; the
// exit status is 0 when every step succeeded.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "devices/mci_wave_device.h"

namespace {

using kelvado::win32::MciWaveDevice;

int64_t NowNs() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const uint64_t ticks = (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  constexpr uint64_t kUnixEpochTicks = 116444736000000000ull;  // 1601 to 1970 in 100 ns
  return static_cast<int64_t>(ticks - kUnixEpochTicks) * 100;
}

bool Check(const char* step, uint32_t code) {
  if (code != 0) std::printf("%s %u\n", step, code);
  std::fflush(stdout);
  return code == 0;
}

uint8_t Mode(MciWaveDevice& device) {
  uint8_t mode = kelvado::kModeNotReady;
  device.mode(mode);
  return mode;
}

int Play(const std::string& file) {
  MciWaveDevice device;
  if (!Check("open", device.open(file))) return 1;
  const int64_t started = NowNs();
  if (!Check("play", device.play())) return 1;
  std::printf("play %lld\nplaying %d\n", static_cast<long long>(started),
              Mode(device) == kelvado::kModePlaying ? 1 : 0);
  while (Mode(device) == kelvado::kModePlaying)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::printf("ended %lld\n", static_cast<long long>(NowNs()));
  return Check("close", device.close()) ? 0 : 1;
}

int Record(const std::string& file, const std::wstring& stop) {
  MciWaveDevice device;
  if (!Check("open", device.open(file)) || !Check("record", device.record())) return 1;
  std::printf("recording %lld\n", static_cast<long long>(NowNs()));
  std::fflush(stdout);
  while (GetFileAttributesW(stop.c_str()) == INVALID_FILE_ATTRIBUTES)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool saved = Check("stop", device.stop()) && Check("save", device.save(file));
  return Check("close", device.close()) && saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "play" && argc == 3) return Play(argv[2]);
  if (command == "record" && argc == 4) {
    const std::string stop = argv[3];
    return Record(argv[2], std::wstring(stop.begin(), stop.end()));
  }
  std::fprintf(stderr, "usage: mci_probe play FILE | record FILE STOP\n");
  return 2;
}

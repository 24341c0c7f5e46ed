// A client of the keyer's control pipe gone wrong: an overlong request and binary bytes,
// then requests written without end and never read. Prints what became of it; exit status
// 0 when the keyer refused the overlong request and then disconnected the flood.
#include <windows.h>

#include <cstdio>
#include <string>

#include "ipc/control_pipe.h"

namespace {

std::string ReadLine(HANDLE pipe) {
  std::string line;
  char c = 0;
  DWORD count = 0;
  while (ReadFile(pipe, &c, 1, &count, nullptr) && count == 1 && c != '\n') line += c;
  return line;
}

bool Write(HANDLE pipe, const std::string& bytes) {
  DWORD count = 0;
  return WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
         count == bytes.size();
}

}  // namespace

int main() {
  const HANDLE pipe =
      CreateFileW(kelvado::win32::ControlPipeName().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    std::printf("no pipe\n");
    return 3;
  }
  Write(pipe, std::string(100000, 'x') + "\n");
  const std::string overlong = ReadLine(pipe);
  Write(pipe, std::string("play\0 1\x01\xff\n", 11));
  const std::string binary = ReadLine(pipe);
  std::printf("overlong: %s\nbinary: %s\n", overlong.c_str(), binary.c_str());

  std::string requests;
  for (int i = 0; i < 1000; ++i) requests += "status\n";
  for (int block = 0; block < 10000; ++block) {
    if (!Write(pipe, requests)) {
      std::printf("disconnected after %d requests\n", block * 1000);
      return overlong.starts_with("error request") && binary.starts_with("error request") ? 0 : 1;
    }
  }
  std::printf("never disconnected\n");
  return 1;
}

// A stand-in for the port-access library InpOutx64 (inpoutx64.dll), for tests: Out32 drives
// no port but appends a line "port value time" to the file that the environment variable
// KELVADO_PORT_LOG names (port and value hexadecimal, the time in nanoseconds since 1970 on
// the wall clock, which Wine shares with Linux), and IsInpOutDriverOpen answers no while
// KELVADO_PORT_DRIVER is "closed".
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

bool Environment(const char* name, char* value, DWORD size) {
  const DWORD length = GetEnvironmentVariableA(name, value, size);
  return length > 0 && length < size;
}

}  // namespace

extern "C" __declspec(dllexport) void __stdcall Out32(short port, short data) {
  char path[MAX_PATH];
  if (!Environment("KELVADO_PORT_LOG", path, sizeof path)) return;
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const uint64_t since_1601 = (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  const uint64_t unix_ns = (since_1601 - 116444736000000000ull) * 100;
  if (FILE* log = std::fopen(path, "ab")) {
    std::fprintf(log, "%x %x %llu\n", static_cast<unsigned short>(port),
                 static_cast<unsigned char>(data), static_cast<unsigned long long>(unix_ns));
    std::fclose(log);
  }
}

extern "C" __declspec(dllexport) BOOL __stdcall IsInpOutDriverOpen() {
  char state[16];
  return !(Environment("KELVADO_PORT_DRIVER", state, sizeof state) &&
           lstrcmpiA(state, "closed") == 0);
}

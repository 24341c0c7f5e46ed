// Drives the running keyer from a logger's batch file, a script or a console window.
#include <windows.h>

#include <string>
#include <vector>

#include "control/control_command.h"
#include "ctl/console_stop.h"
#include "ctl/pipe_connection.h"
#include "winapi/wide_text.h"

namespace {

using namespace kelvado;
using namespace kelvado::win32;

// The console shows UTF-16; a file or a pipe a batch file reads gets UTF-8.
void Write(DWORD stream, const std::string& text) {
  if (text.empty()) return;
  const HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  DWORD written = 0;
  // GetConsoleMode succeeds only on a console handle, so redirected output takes the other branch
  // and is written as UTF-8 bytes.
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Widen(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

std::string Absolute(const std::string& file) {
  const std::wstring wide = Widen(file);
  // The first call returns the size needed, including the terminator; the second returns the
  // length without it. A length not below that size means the path changed between the calls, and
  // the name is kept as typed.
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return file;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return file;
  full.resize(length);
  return Narrow(full);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  // Each argument is narrowed to UTF-8 before parsing.
  for (int i = 1; i < argc; ++i) arguments.push_back(Narrow(argv[i]));
  const std::optional<ControlInvocation> invocation =
      ParseControlInvocation(arguments, false, Absolute);
  if (!invocation) {
    Write(STD_ERROR_HANDLE, kControlUsageText);
    return kControlUsage;
  }
  // Installed before any wait, because receiving waits on the stop event this creates.
  ConsoleStop::Install();
  PipeConnection keyer;
  if (!keyer.error().empty()) {
    Write(STD_ERROR_HANDLE, "kelvado-ctl: " + keyer.error() + "\n");
    return kControlNoKeyer;
  }
  const ControlOutcome outcome = RunControlInvocation(*invocation, keyer);
  Write(STD_OUTPUT_HANDLE, outcome.output);
  if (!outcome.error.empty()) Write(STD_ERROR_HANDLE, "kelvado-ctl: " + outcome.error + "\n");
  // Only after all output is written may a closing console's handler let the process end.
  ConsoleStop::Done();
  return outcome.status;
}

#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/support/child_process.h"
#include "linux/pulse_capture.h"

namespace kelvado::win32::test {

// What the Wine fixture (tests/win32/services/start-wine.sh in $KELVADO_WINE_DIR) sets up:
// the prefix's environment, and its X display, where Windows programs show their windows.
std::map<std::string, std::string> WineEnvironment();
std::string WineDisplay();

// A Windows program started under Wine in `directory`, its output going to `output`;
// `environment` adds to the prefix's. Ended with its process group when the object goes.
std::unique_ptr<e2e::ChildProcess> StartWindowsProgram(
    const std::vector<std::string>& argv, const std::string& directory, const std::string& output,
    const std::map<std::string, std::string>& environment = {});

// The Windows name of a file of this machine, through Wine's drive Z:.
std::string WindowsPath(const std::string& path);

// Wine's wall clock is this machine's: a time a Windows program reports (nanoseconds since
// 1970), on the tests' steady clock.
kelvado::test::Clock::time_point OnSteadyClock(int64_t unix_ns);

// A 1 kHz tone at half scale in the recordings' format (16-bit mono 22050 Hz), made by sox,
// with `silence_around` seconds of silence before and after it. False when sox fails.
bool MakeTone(const std::string& path, double seconds, double silence_around = 0);

}  // namespace kelvado::win32::test

// Prints how close to its limit the PTT watchdog releases a keying that outlasts it (forced
// release − limit, min/median/max over the runs), on a quiet machine and with two busy loops
// per core, as on a station PC that also runs a logger and an SDR program.
// Usage: watchdog_bench [RUNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "devices/linux_io_port.h"
#include "devices/linux_line_guard.h"
#include "devices/termios_serial_port.h"
#include "pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> LateByMs(int runs) {
  kelvado::test::PseudoTerminal terminal;
  kelvado::TermiosSerialPort serial;
  serial.open(kelvado::SerialPortChoice{2, terminal.slavePath()});
  kelvado::LinuxIoPort io;
  std::mutex mutex;
  std::condition_variable done;
  std::optional<Clock::time_point> released;
  kelvado::LinuxLineGuard guard(serial, io, [&](uint64_t) {
    const std::lock_guard lock(mutex);
    released = Clock::now();
    done.notify_all();
  });
  std::vector<double> late;
  for (int run = 0; run < runs; ++run) {
    guard.changing();
    guard.changed(kelvado::KeyedLines{false, std::nullopt, std::nullopt});
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(200);
    guard.limit(200, static_cast<uint64_t>(run));
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return released.has_value(); });
    late.push_back(std::chrono::duration<double, std::milli>(*released - limit).count());
    released.reset();
  }
  return late;
}

void PrintFigures(const char* name, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("%-44s min %6.2f  median %6.2f  max %6.2f ms\n", name, values.front(),
              values[values.size() / 2], values.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  PrintFigures("watchdog: forced release - limit, quiet", LateByMs(runs));
  std::vector<pid_t> busy;
  const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  for (long n = 0; n < 2 * cores; ++n) {
    const pid_t child = fork();
    if (child == 0) {
      for (;;) {
      }
    }
    busy.push_back(child);
  }
  PrintFigures("watchdog: forced release - limit, loaded", LateByMs(runs));
  for (pid_t child : busy) kill(child, SIGKILL);
  return 0;
}

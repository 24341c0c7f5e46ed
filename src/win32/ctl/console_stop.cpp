#include "ctl/console_stop.h"

#include <atomic>

namespace kelvado::win32 {

namespace {

constexpr int kInterrupted = 128 + 2;  // SIGINT
constexpr int kTerminated = 128 + 15;  // SIGTERM
// Windows ends a process this long after its console closes; the phrase's release is
// awaited for as much of it as it allows.
constexpr DWORD kClosingGrace = 4500;

HANDLE g_stop = nullptr;
HANDLE g_done = nullptr;
std::atomic<int> g_status{0};

BOOL WINAPI Caught(DWORD event) {
  int expected = 0;
  g_status.compare_exchange_strong(expected, event == CTRL_C_EVENT ? kInterrupted : kTerminated);
  SetEvent(g_stop);
  // Returning from these ends the process at once: wait for the stop to be done first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    WaitForSingleObject(g_done, kClosingGrace);
  return TRUE;
}

}  // namespace

void ConsoleStop::Install() {
  g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(Caught, TRUE);
}

HANDLE ConsoleStop::Event() {
  return g_stop;
}

int ConsoleStop::Status() {
  return g_status.load();
}

void ConsoleStop::Done() {
  SetEvent(g_done);
}

}  // namespace kelvado::win32

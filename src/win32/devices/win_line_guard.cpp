/*
 * Keeps a process-wide record of what releases the keyed PTT lines. It releases them from the
 * watchdog's thread, at exit, on an unhandled exception or on abort. Each change is announced to
 * the watchdog and then published into the global atomics. ReleaseNow reads only those atomics, so
 * it needs no lock and no guard object.
 */
#include "devices/win_line_guard.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace kelvado::win32 {

namespace {

// What releases the lines, published for the watchdog and the handlers. `armed` is cleared
// while the rest changes, so a handler never acts on half an update.
struct Release {
  // publish clears this first and sets it last; ReleaseNow claims it with an exchange, so one
  // publication is released at most once.
  std::atomic<bool> armed{false};
  std::atomic<HANDLE> serial{INVALID_HANDLE_VALUE};
  std::atomic<int> dtr{-1};  // the level that releases DTR; -1: DTR is not keyed
  std::atomic<int> rts{-1};
  std::atomic<InpOutIoPort::Out32> out32{nullptr};
  std::atomic<int> address{-1};
  // The byte written to the parallel port address to release it.
  std::atomic<int> byte{0};
};

Release g_release;

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  WinLineGuard::ReleaseNow();
  // The search goes on to the next handler, so normal crash handling continues after the release.
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
  WinLineGuard::ReleaseNow();
}

}  // namespace

WinLineGuard::WinLineGuard(CommSerialPort& serial, InpOutIoPort& io, ReleasedHandler released)
    : serial_(serial), io_(io), watchdog_([] { ReleaseNow(); }, std::move(released)) {}

WinLineGuard::~WinLineGuard() {
  // Disarms, so a handler running after the guard is gone touches neither port.
  g_release.armed.store(false);
}

void WinLineGuard::changing() {
  watchdog_.changing();
}

void WinLineGuard::changed(const KeyedLines& keyed) {
  publish(keyed);
  watchdog_.changed(keyed.any());
}

void WinLineGuard::limit(int64_t ms, uint64_t keying) {
  watchdog_.limit(ms, keying);
}

void WinLineGuard::publish(const KeyedLines& keyed) {
  g_release.armed.store(false);
  // The serial handle is published only when DTR or RTS is keyed.
  g_release.serial.store(keyed.dtr || keyed.rts ? serial_.handle() : INVALID_HANDLE_VALUE);
  g_release.dtr.store(keyed.dtr ? int{*keyed.dtr} : -1);
  g_release.rts.store(keyed.rts ? int{*keyed.rts} : -1);
  g_release.out32.store(keyed.parallel ? io_.out32() : nullptr);
  g_release.address.store(keyed.parallel ? keyed.parallel->address : -1);
  g_release.byte.store(keyed.parallel ? keyed.parallel->released : 0);
  // Armed only when some line is keyed; with nothing keyed, the handlers do nothing.
  g_release.armed.store(keyed.any());
}

void WinLineGuard::ReleaseNow() noexcept {
  if (!g_release.armed.exchange(false)) return;
  if (const HANDLE port = g_release.serial.load(); port != INVALID_HANDLE_VALUE) {
    if (const int dtr = g_release.dtr.load(); dtr >= 0)
      EscapeCommFunction(port, dtr ? SETDTR : CLRDTR);
    if (const int rts = g_release.rts.load(); rts >= 0)
      EscapeCommFunction(port, rts ? SETRTS : CLRRTS);
  }
  const auto out32 = g_release.out32.load();
  if (const int address = g_release.address.load(); out32 && address >= 0) {
    // Out32 takes a short address and a short value, so both are narrowed.
    out32(static_cast<short>(address), static_cast<short>(g_release.byte.load()));
  }
}

void WinLineGuard::InstallEmergencyRelease() {
  std::atexit([] { ReleaseNow(); });
  SetUnhandledExceptionFilter(OnCrash);
  std::signal(SIGABRT, OnAbort);
}

}  // namespace kelvado::win32

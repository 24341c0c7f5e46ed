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
  std::atomic<bool> armed{false};
  std::atomic<HANDLE> serial{INVALID_HANDLE_VALUE};
  std::atomic<int> dtr{-1};  // the level that releases DTR; -1: DTR is not keyed
  std::atomic<int> rts{-1};
  std::atomic<InpOutIoPort::Out32> out32{nullptr};
  std::atomic<int> address{-1};
  std::atomic<int> byte{0};
};

Release g_release;

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  WinLineGuard::ReleaseNow();
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
  WinLineGuard::ReleaseNow();
}

}  // namespace

WinLineGuard::WinLineGuard(CommSerialPort& serial, InpOutIoPort& io, ReleasedHandler released)
    : serial_(serial), io_(io), released_(std::move(released)) {
  watchdog_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

WinLineGuard::~WinLineGuard() {
  watchdog_.request_stop();
  watchdog_.join();
  g_release.armed.store(false);
}

void WinLineGuard::changing() {
  changing_.lock();
}

void WinLineGuard::changed(const KeyedLines& keyed) {
  publish(keyed);
  if (!keyed.any()) deadline_.reset();
  changing_.unlock();
  wake_.notify_all();
}

void WinLineGuard::limit(int64_t ms, uint64_t keying) {
  {
    const std::lock_guard lock(mutex_);
    if (!g_release.armed.load()) return;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    keying_ = keying;
  }
  wake_.notify_all();
}

void WinLineGuard::publish(const KeyedLines& keyed) {
  g_release.armed.store(false);
  g_release.serial.store(keyed.dtr || keyed.rts ? serial_.handle() : INVALID_HANDLE_VALUE);
  g_release.dtr.store(keyed.dtr ? int{*keyed.dtr} : -1);
  g_release.rts.store(keyed.rts ? int{*keyed.rts} : -1);
  g_release.out32.store(keyed.parallel ? io_.out32() : nullptr);
  g_release.address.store(keyed.parallel ? keyed.parallel->address : -1);
  g_release.byte.store(keyed.parallel ? keyed.parallel->released : 0);
  g_release.armed.store(keyed.any());
}

void WinLineGuard::watch(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (!deadline_) {
      wake_.wait(lock, stop, [this] { return deadline_.has_value(); });
      continue;
    }
    const auto deadline = *deadline_;
    wake_.wait_until(lock, stop, deadline, [&] { return deadline_ != deadline; });
    if (!deadline_ || *deadline_ != deadline || std::chrono::steady_clock::now() < deadline)
      continue;
    ReleaseNow();
    deadline_.reset();
    const uint64_t keying = keying_;
    lock.unlock();
    released_(keying);
    lock.lock();
  }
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
    out32(static_cast<short>(address), static_cast<short>(g_release.byte.load()));
  }
}

void WinLineGuard::InstallEmergencyRelease() {
  std::atexit([] { ReleaseNow(); });
  SetUnhandledExceptionFilter(OnCrash);
  std::signal(SIGABRT, OnAbort);
}

}  // namespace kelvado::win32

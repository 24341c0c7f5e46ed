#pragma once

#include <cstdint>
#include <functional>

#include "devices/comm_serial_port.h"
#include "devices/inpout_io_port.h"
#include "ptt/line_guard.h"
#include "ptt/line_watchdog.h"

namespace kelvado::win32 {

// Releases the keyed lines without the event loop:
// - as a watchdog, on a thread of its own, at the limit of a keying, also while the event
//   loop is blocked; it then reports the keying it released;
// - when the program ends without its own shutdown: at exit and at a crash (an unhandled
//   exception, an abort).
// What a release needs (the port's handle and the levels, the port-access function and the
// byte) is kept in lock-free atomics. A process ended from outside (TerminateProcess) runs
// no code: there the serial driver drops DTR and RTS as the handle closes, and a parallel
// port keeps its last byte.
class WinLineGuard : public LineGuard {
 public:
  // `released` is called on the guard's thread after the watchdog released a keying.
  using ReleasedHandler = std::function<void(uint64_t keying)>;

  WinLineGuard(CommSerialPort& serial, InpOutIoPort& io, ReleasedHandler released);
  ~WinLineGuard() override;
  WinLineGuard(const WinLineGuard&) = delete;
  WinLineGuard& operator=(const WinLineGuard&) = delete;

  void changing() override;
  void changed(const KeyedLines& keyed) override;
  void limit(int64_t ms, uint64_t keying) override;

  // Once for the process: the exit handler and the crash handlers.
  static void InstallEmergencyRelease();
  // Puts what is keyed at its released level; safe from any thread, also in a crash.
  static void ReleaseNow() noexcept;

 private:
  void publish(const KeyedLines& keyed);

  CommSerialPort& serial_;
  InpOutIoPort& io_;
  LineWatchdog watchdog_;  // last: stopped before the ports go
};

}  // namespace kelvado::win32

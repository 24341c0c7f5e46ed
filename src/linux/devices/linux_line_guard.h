#pragma once

#include <cstdint>
#include <functional>

#include "devices/linux_io_port.h"
#include "devices/termios_serial_port.h"
#include "ptt/line_guard.h"
#include "ptt/line_watchdog.h"

namespace kelvado {

// Releases the keyed lines without the event loop:
// - as a watchdog, on a thread of its own, at the limit of a keying, also while the event
//   loop is blocked; it then reports the keying it released;
// - when the program ends without its own shutdown: at exit (the toolkit ends the process
//   with exit() when the display goes away) and at a fatal signal (a crash, an abort).
// What a release needs (descriptors, line bits, the byte) is kept in lock-free atomics and
// used with async-signal-safe calls only: an ioctl on the port's descriptor or a port write.
// SIGKILL runs no code: there the serial port's HUPCL drops the lines, and a parallel port
// keeps its last byte.
class LinuxLineGuard : public LineGuard {
 public:
  // `released` is called on the guard's thread after the watchdog released a keying.
  using ReleasedHandler = std::function<void(uint64_t keying)>;

  LinuxLineGuard(TermiosSerialPort& serial, LinuxIoPort& io, ReleasedHandler released);
  ~LinuxLineGuard() override;
  LinuxLineGuard(const LinuxLineGuard&) = delete;
  LinuxLineGuard& operator=(const LinuxLineGuard&) = delete;

  void changing() override;
  void changed(const KeyedLines& keyed) override;
  void limit(int64_t ms, uint64_t keying) override;

  // Once for the process: the exit handler and the fatal-signal handlers.
  static void InstallEmergencyRelease();
  // Puts what is keyed at its released level; safe in a signal handler.
  static void ReleaseNow() noexcept;

 private:
  void publish(const KeyedLines& keyed);

  TermiosSerialPort& serial_;
  LinuxIoPort& io_;
  LineWatchdog watchdog_;  // last: stopped before the ports go
};

}  // namespace kelvado

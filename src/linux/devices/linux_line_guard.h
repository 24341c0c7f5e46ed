#pragma once

#include "devices/linux_io_port.h"
#include "devices/termios_serial_port.h"
#include "ptt/line_guard.h"

namespace kelvado {

// Releases the keyed lines when the program ends without its own shutdown: at exit (the
// toolkit ends the process with exit() when the display goes away) and at a fatal signal
// (a crash, an abort). What the release needs (descriptors, line bits, the byte) is kept in
// lock-free atomics and used with async-signal-safe calls only. SIGKILL runs no code: there
// the serial port's HUPCL drops the lines, and a parallel port keeps its last byte.
class LinuxLineGuard : public LineGuard {
 public:
  LinuxLineGuard(TermiosSerialPort& serial, LinuxIoPort& io) : serial_(serial), io_(io) {}
  ~LinuxLineGuard() override;
  LinuxLineGuard(const LinuxLineGuard&) = delete;
  LinuxLineGuard& operator=(const LinuxLineGuard&) = delete;

  void keyedLinesChanged(const KeyedLines& keyed) override;

  // Once for the process: the exit handler and the fatal-signal handlers.
  static void InstallEmergencyRelease();
  // Puts what is keyed at its released level; safe in a signal handler.
  static void ReleaseNow() noexcept;

 private:
  TermiosSerialPort& serial_;
  LinuxIoPort& io_;
};

}  // namespace kelvado

#pragma once

#include <optional>
#include <string>

#include "devices/unique_fd.h"
#include "ptt/port_devices.h"

namespace kelvado {

// A serial port through termios. Port number n is /dev/ttyS(n-1); a typed name beginning with
// "/dev/" (a USB adapter, a /dev/serial/by-id link) is used as it is. The port is opened
// exclusively, set to 9600 8N1 raw with HUPCL (the kernel drops DTR and RTS when the last
// descriptor closes, also when the program dies), and both DTR and RTS are asserted; each
// line change drives that one line. Nothing is ever written to the port.
class TermiosSerialPort : public SerialPortDevice {
 public:
  TermiosSerialPort() = default;
  ~TermiosSerialPort() override { close(); }
  TermiosSerialPort(const TermiosSerialPort&) = delete;
  TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

  bool namesDevice(const std::string& text) const override;
  // False, leaving the port closed, when the choice maps to no device, the device cannot be
  // opened or is not a terminal, or another process holds it.
  bool open(const SerialPortChoice& port) override;
  void close() override;
  void setDtr(bool asserted) override;
  void setRts(bool asserted) override;
  void setDropLinesOnClose(bool drop) override;
  bool vanished() const override { return vanished_; }

  // The open port's descriptor, -1 when closed: for releasing the lines from elsewhere.
  int descriptor() const { return fd_.get(); }

 private:
  void setLine(int line, bool asserted);

  UniqueFd fd_;
  bool vanished_ = false;  // a line change found the device gone
};

// The device path for a port choice; nullopt when it names no serial device.
std::optional<std::string> SerialDevicePath(const SerialPortChoice& port);

}  // namespace kelvado

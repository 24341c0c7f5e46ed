#pragma once

#include <cstdint>
#include <string>

namespace kelvado {

// The operator's choice of serial port: a port number (COM1 is 1), or the name of a device
// that the operator typed and the system recognised. Each platform maps it to its device.
struct SerialPortChoice {
  int number = 2;
  std::string name;  // when not empty, used instead of the number
  bool operator==(const SerialPortChoice&) const = default;
};

// A serial port whose modem-control lines key the transmitter. Nothing is ever sent.
// Failures are silent: a port that did not open ignores line changes.
class SerialPortDevice {
 public:
  virtual ~SerialPortDevice() = default;
  // Whether a text the operator typed names a serial device of this system by itself.
  virtual bool namesDevice(const std::string& text) const = 0;
  // Opens the port exclusively, 9600 8N1, with DTR and RTS asserted.
  virtual bool open(const SerialPortChoice& port) = 0;
  virtual void close() = 0;
  virtual void setDtr(bool asserted) = 0;
  virtual void setRts(bool asserted) = 0;
  // Whether the system drops DTR and RTS when the port closes, also when the program dies
  // without closing it: wanted exactly when dropped lines mean a released transmitter.
  virtual void setDropLinesOnClose(bool drop) = 0;
  // Whether the open port has gone from under the program (a USB adapter unplugged): its
  // lines no longer reach the transmitter, and only opening it afresh can bring them back.
  virtual bool vanished() const { return false; }
};

// Access to I/O ports: one byte written to one port. Failures are silent.
class IoPortDevice {
 public:
  virtual ~IoPortDevice() = default;
  virtual void open() = 0;
  virtual void close() = 0;
  virtual void write(uint16_t port, uint8_t value) = 0;
};

}  // namespace kelvado

#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "ptt/port_devices.h"

namespace kelvado::win32 {

// A serial port through the Windows communications functions: opened exclusively with
// CreateFile, set to 9600 8N1 with DTR and RTS on (SetCommState), each line then driven on
// its own with EscapeCommFunction. Nothing is ever written to the port. A device that is no
// communications port (a file typed by mistake) does not open.
class CommSerialPort : public SerialPortDevice {
 public:
  CommSerialPort() = default;
  ~CommSerialPort() override { close(); }
  CommSerialPort(const CommSerialPort&) = delete;
  CommSerialPort& operator=(const CommSerialPort&) = delete;

  bool open(const std::string& device_name) override;
  void close() override;
  void setDtr(bool asserted) override;
  void setRts(bool asserted) override;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The CreateFile name of a port: "COM1" and "com 12" become "\\.\COM1" and "\\.\COM12" (only
// that form reaches the ports above COM9); any other text is the device path the operator
// typed, such as "\\.\COM12" itself.
std::wstring CommDevicePath(std::string_view port);

}  // namespace kelvado::win32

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

  // "COM10" and above, and a "\\.\" device path.
  bool namesDevice(const std::string& text) const override;
  bool open(const SerialPortChoice& port) override;
  void close() override;
  void setDtr(bool asserted) override;
  void setRts(bool asserted) override;
  // Windows' serial drivers drop DTR and RTS when the last handle of a port closes, also when
  // the program dies, and offer no setting to keep them: nothing to do.
  void setDropLinesOnClose(bool) override {}

  // The open port's handle, INVALID_HANDLE_VALUE when closed: for releasing the lines from
  // elsewhere.
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The CreateFile name of a port choice: COM n as "\\.\COMn" (only that form reaches the
// ports above COM9); a typed "COM12" the same; any other typed name as it is.
std::wstring CommDevicePath(const SerialPortChoice& port);

}  // namespace kelvado::win32

/*
 * Opens a serial port by name or number through the Windows communications functions so its DTR
 * and RTS lines can be driven. CommDevicePath turns a choice into a device path. open configures
 * the line settings and drops the handle on any failure, and setDtr and setRts do nothing while
 * the port is closed.
 */
#include "devices/comm_serial_port.h"

#include <optional>
#include <string>

#include "common/integer_text.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// The number of a "COMn" text, n from 1 on without leading zeros; nothing for other texts.
std::optional<int> ComNumber(std::string_view text) {
  // "com12" gives 12, while "COM012", "COM1234" and "COMX" give nothing. The size check guarantees
  // at least one character after "COM" before front() is read.
  if (text.size() < 4 || !EqualsIgnoringCase(text.substr(0, 3), "COM")) return std::nullopt;
  const std::string_view digits = text.substr(3);
  if (digits.front() == '0' || digits.size() > 3 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return std::stoi(std::string(digits));
}

}  // namespace

bool CommSerialPort::namesDevice(const std::string& text) const {
  // "COM1" to "COM9" typed without the blank are no choice: the list's fifth character rule
  // reads them.
  const auto number = ComNumber(text);
  return (number && *number >= 10) || text.starts_with("\\\\.\\");
}

std::wstring CommDevicePath(const SerialPortChoice& port) {
  // An empty name means a port chosen by number: 3 gives \\.\COM3.
  if (port.name.empty()) return L"\\\\.\\COM" + std::to_wstring(port.number);
  if (const auto number = ComNumber(port.name)) return L"\\\\.\\COM" + std::to_wstring(*number);
  return Widen(port.name);
}

bool CommSerialPort::open(const SerialPortChoice& port) {
  close();
  // Share mode 0 opens the port exclusively.
  handle_ = CreateFileW(CommDevicePath(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                        OPEN_EXISTING, 0, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  DCB settings = {};
  settings.DCBlength = sizeof settings;
  // Fails on a device that is no communications port, which then stays closed.
  if (!GetCommState(handle_, &settings)) {
    close();
    return false;
  }
  settings.BaudRate = CBR_9600;
  settings.ByteSize = 8;
  settings.Parity = NOPARITY;
  settings.StopBits = ONESTOPBIT;
  settings.fBinary = TRUE;
  settings.fParity = FALSE;
  // Hardware and software flow control are off, so only setDtr and setRts move the two lines after
  // open.
  settings.fOutxCtsFlow = FALSE;
  settings.fOutxDsrFlow = FALSE;
  settings.fDsrSensitivity = FALSE;
  settings.fOutX = FALSE;
  settings.fInX = FALSE;
  settings.fDtrControl = DTR_CONTROL_ENABLE;
  settings.fRtsControl = RTS_CONTROL_ENABLE;
  if (!SetCommState(handle_, &settings)) {
    close();
    return false;
  }
  return true;
}

void CommSerialPort::close() {
  // Does nothing when the port is already closed, so open can call it first.
  if (handle_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

void CommSerialPort::setDtr(bool asserted) {
  if (handle_ != INVALID_HANDLE_VALUE) EscapeCommFunction(handle_, asserted ? SETDTR : CLRDTR);
}

void CommSerialPort::setRts(bool asserted) {
  if (handle_ != INVALID_HANDLE_VALUE) EscapeCommFunction(handle_, asserted ? SETRTS : CLRRTS);
}

}  // namespace kelvado::win32

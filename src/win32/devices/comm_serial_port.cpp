#include "devices/comm_serial_port.h"

#include <cctype>

#include "common/integer_text.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

std::wstring CommDevicePath(std::string_view port) {
  const std::string_view trimmed = TrimBlanks(port);
  if (trimmed.size() > 3 && EqualsIgnoringCase(trimmed.substr(0, 3), "COM")) {
    const std::string_view digits = TrimBlanks(trimmed.substr(3));
    const bool number = !digits.empty() && digits.front() != '0' &&
                        digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (number) return L"\\\\.\\COM" + Widen(digits);
  }
  return Widen(trimmed);
}

bool CommSerialPort::open(const std::string& device_name) {
  close();
  handle_ = CreateFileW(CommDevicePath(device_name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                        nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  DCB settings = {};
  settings.DCBlength = sizeof settings;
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

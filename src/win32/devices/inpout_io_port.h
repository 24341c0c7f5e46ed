#pragma once

#include <windows.h>

#include "ptt/port_devices.h"

namespace kelvado::win32 {

// I/O-port bytes through the port-access driver library an operator installs for parallel
// ports (InpOut32's 64-bit build, inpoutx64.dll, beside kelvado.exe or in the system
// folder): its Out32 writes one byte to one port. Without the library, or when it cannot
// reach its driver, every write is dropped without a word.
class InpOutIoPort : public IoPortDevice {
 public:
  explicit InpOutIoPort(const wchar_t* library = kLibrary) : library_name_(library) {}
  ~InpOutIoPort() override { close(); }
  InpOutIoPort(const InpOutIoPort&) = delete;
  InpOutIoPort& operator=(const InpOutIoPort&) = delete;

  void open() override;
  void close() override;
  void write(uint16_t port, uint8_t value) override;

  bool ready() const { return out32_ != nullptr; }

  // Writes one byte to one port: the library's Out32 while it is open, else null. For
  // releasing the lines from elsewhere.
  using Out32 = void(__stdcall*)(short port, short data);
  Out32 out32() const { return out32_; }

  static constexpr const wchar_t* kLibrary = L"inpoutx64.dll";

 private:
  const wchar_t* library_name_;
  HMODULE library_ = nullptr;
  Out32 out32_ = nullptr;
};

}  // namespace kelvado::win32

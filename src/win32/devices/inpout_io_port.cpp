#include "devices/inpout_io_port.h"

namespace kelvado::win32 {

namespace {

using IsDriverOpen = BOOL(__stdcall*)();

template <typename Function>
Function Export(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

void InpOutIoPort::open() {
  close();
  // Only the program's own folder and the system folder: never the working folder, which
  // holds the phrases and is no place for code.
  library_ = LoadLibraryExW(library_name_, nullptr,
                            LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library_) return;
  out32_ = Export<Out32>(library_, "Out32");
  const auto driver_open = Export<IsDriverOpen>(library_, "IsInpOutDriverOpen");
  if (!out32_ || (driver_open && !driver_open())) close();
}

void InpOutIoPort::close() {
  out32_ = nullptr;
  if (library_) FreeLibrary(library_);
  library_ = nullptr;
}

void InpOutIoPort::write(uint16_t port, uint8_t value) {
  if (out32_) out32_(static_cast<short>(port), static_cast<short>(value));
}

}  // namespace kelvado::win32

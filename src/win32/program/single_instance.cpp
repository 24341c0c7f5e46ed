#include "program/single_instance.h"

namespace kelvado::win32 {

SingleInstance::SingleInstance() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\Kelvado.Keyer")) {
  // A mutex that cannot be made claims nothing: better two copies than none.
  claimed_ = !mutex_ || GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (mutex_) CloseHandle(mutex_);
}

}  // namespace kelvado::win32

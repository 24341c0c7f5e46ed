#pragma once

#include <windows.h>

namespace kelvado::win32 {

// Keeps a second copy of the keyer from starting in the same Windows session: both would
// fight over the global keys, the sound card and the PTT port. A named mutex, which the
// system drops when the holder ends, however it ends.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another copy holds the mutex.
  bool claimed() const { return claimed_; }

 private:
  HANDLE mutex_ = nullptr;
  bool claimed_ = false;
};

}  // namespace kelvado::win32

#pragma once

#include <string>
#include <vector>

namespace kelvado::win32 {

// Private copies, in the user's temporary folder, of the files the wave driver is given to
// hold. The driver holds its element open as long as it is open, and Wine's never lets go of
// a file it recorded into: with a copy to hold, the program's own files stay free to be
// trimmed, renamed and replaced. A copy the system does not let go of yet is removed at a
// later try.
class DriverCopies {
 public:
  DriverCopies() = default;
  ~DriverCopies();
  DriverCopies(const DriverCopies&) = delete;
  DriverCopies& operator=(const DriverCopies&) = delete;

  // A private copy of `file`; empty when none can be made (the file is missing, for one).
  std::wstring make(const std::wstring& file);
  // The driver no longer holds the copy: it goes now, or at a later try.
  void release(const std::wstring& copy);

 private:
  void removeLeftovers();

  std::vector<std::wstring> leftovers_;
};

}  // namespace kelvado::win32

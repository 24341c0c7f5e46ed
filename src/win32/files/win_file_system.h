#pragma once

#include "common/file_system.h"

namespace kelvado::win32 {

// The program's file operations on Windows, with UTF-8 names passed to the W functions.
// Opening for reading refuses, before any byte is read, whatever is no file on a disk: a
// folder, a device (CON, NUL, a COM port), a pipe. A replacement is a new file beside its
// target under a name of its own ("~" + name + a random suffix), created only where no file
// of that name exists, flushed to the disk, then moved over the target in one step.
class WinFileSystem : public FileSystem {
 public:
  bool exists(const std::string& path) override;
  std::unique_ptr<InputFile> openForReading(const std::string& path) override;
  std::unique_ptr<ReplacementFile> createReplacement(const std::string& target) override;
  void rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) noexcept override;
};

}  // namespace kelvado::win32

#pragma once

#include "common/file_system.h"

namespace kelvado {

// The program's file operations on a POSIX system. Files are opened with O_NONBLOCK and
// checked with fstat before use; replacements are made with mkostemp (O_CREAT | O_EXCL, mode
// 0600) beside their target, synced before the rename, and given the ordinary mode of a new
// file (0666 less the umask) just before they take the target's name.
class PosixFileSystem : public FileSystem {
 public:
  bool exists(const std::string& path) override;
  std::unique_ptr<InputFile> openForReading(const std::string& path) override;
  std::unique_ptr<ReplacementFile> createReplacement(const std::string& target) override;
  void rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) noexcept override;
};

// Opens an existing regular file for reading without ever blocking on what the name turns
// out to be (a FIFO, a device, a folder); -1 with errno set otherwise (EINVAL for a name that
// is not a regular file). The descriptor is blocking again when returned.
int OpenRegularFile(const std::string& path);

}  // namespace kelvado

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kelvado {

// A regular file open for reading. Reads fail with "Stream read error".
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; fewer only at the end of the file.
  virtual size_t read(void* buffer, size_t size) = 0;
  virtual void seek(uint64_t offset) = 0;
  virtual uint64_t size() = 0;
};

// A new file of the program's own beside `target`: created private and exclusively under a
// unique name (never through an existing name or link), so that nobody else's file is ever
// written and a half-written file never carries a name the program reads. Writes fail with
// "Stream write error". Unless committed or kept, it is removed when destroyed.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  virtual void write(const void* data, size_t size) = 0;
  virtual void writeAt(uint64_t offset, const void* data, size_t size) = 0;
  // Flushes it to the disk and renames it over the target in one step. The target must not
  // be open in the program then: Windows renames nothing over an open file.
  virtual void commit() = 0;
  // Flushes and closes it under its own name, which it returns; the caller owns it then.
  virtual std::string keep() = 0;
};

// The file operations of the program, for files in its working and settings folders. Every
// open refuses, without waiting, anything but a regular file: a pipe, a device or a folder
// of a file's name must never hang or confuse the keyer.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Whether anything of that name is there.
  virtual bool exists(const std::string& path) = 0;
  // Raises "Cannot open file %s" when it is missing, unreadable or not a regular file.
  virtual std::unique_ptr<InputFile> openForReading(const std::string& path) = 0;
  // Raises "Cannot create file %s", naming the target, when the folder cannot take it.
  virtual std::unique_ptr<ReplacementFile> createReplacement(const std::string& target) = 0;
  // Renames `from` over `to` in one step; raises "Cannot create file %s" naming `to`.
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // Removes a file of the program's own; a failure is ignored.
  virtual void remove(const std::string& path) noexcept = 0;
};

// Writes the whole content to a replacement of `path` and commits it: a crash or a full disk
// never leaves a truncated file, and `path` keeps its old content when anything fails.
void WriteFileAtomically(FileSystem& files, const std::string& path, const void* data, size_t size);

// A replacement of `to` holding a copy of the file `from`, for the caller to commit or keep.
std::unique_ptr<ReplacementFile> CopyToReplacement(FileSystem& files, const std::string& from,
                                                   const std::string& to);

// The whole content of a file, at most `limit` bytes of it.
std::string ReadFileContent(FileSystem& files, const std::string& path, size_t limit);

}  // namespace kelvado

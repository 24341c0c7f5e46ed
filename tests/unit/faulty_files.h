#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace kelvado::test {

// The real file operations with faults on demand: a folder that takes no new file, a disk
// that fills after so many bytes, a rename that fails.
class FaultyFiles : public FileSystem {
 public:
  explicit FaultyFiles(FileSystem& real) : real_(real) {}

  bool exists(const std::string& path) override { return real_.exists(path); }
  std::unique_ptr<InputFile> openForReading(const std::string& path) override {
    return real_.openForReading(path);
  }
  std::unique_ptr<ReplacementFile> createReplacement(const std::string& target) override;
  void rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) noexcept override { real_.remove(path); }

  bool failCreate = false;
  std::vector<std::string> unwritable;  // targets that cannot be replaced
  int64_t bytesLeft = INT64_MAX;        // the disk is full once this many more have been written
  bool failRename = false;

 private:
  FileSystem& real_;
};

// The names in the current folder, sorted; what a test expects to find left behind.
std::vector<std::string> FolderContents();

}  // namespace kelvado::test

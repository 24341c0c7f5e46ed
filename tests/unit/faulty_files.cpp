/*
 * Wraps the real file system so tests can make creating, writing or renaming a file fail on
 * demand. createReplacement checks the create flags, then wraps the real replacement file in
 * FaultyReplacement. That wrapper charges every write against the byte budget it shares with
 * FaultyFiles, and its commit fails while renames are set to fail. FolderContents lists what a
 * test left in the working folder.
 */
#include "unit/faulty_files.h"

#include <algorithm>
#include <filesystem>

#include "common/error.h"

namespace kelvado::test {

namespace {

class FaultyReplacement : public ReplacementFile {
 public:
  FaultyReplacement(std::unique_ptr<ReplacementFile> real, FaultyFiles& files)
      : real_(std::move(real)), files_(files) {}

  void write(const void* data, size_t size) override {
    spend(size);
    real_->write(data, size);
  }
  void writeAt(uint64_t offset, const void* data, size_t size) override {
    spend(size);
    real_->writeAt(offset, data, size);
  }
  void commit() override {
    if (files_.failRename) throw Error("Stream write error");
    real_->commit();
  }
  std::string keep() override { return real_->keep(); }

 private:
  // A write that would overrun the budget is refused whole, before the real file sees any byte of
  // it. The budget then drops to zero, so every later non-empty write fails too.
  void spend(size_t size) {
    if (files_.bytesLeft < static_cast<int64_t>(size)) {
      files_.bytesLeft = 0;
      throw Error("Stream write error");
    }
    files_.bytesLeft -= static_cast<int64_t>(size);
  }

  std::unique_ptr<ReplacementFile> real_;
  FaultyFiles& files_;
};

}  // namespace

std::unique_ptr<ReplacementFile> FaultyFiles::createReplacement(const std::string& target) {
  if (failCreate || std::find(unwritable.begin(), unwritable.end(), target) != unwritable.end())
    throw Error("Cannot create file " + target);
  return std::make_unique<FaultyReplacement>(real_.createReplacement(target), *this);
}

void FaultyFiles::rename(const std::string& from, const std::string& to) {
  if (failRename) throw Error("Cannot create file " + to);
  real_.rename(from, to);
}

std::vector<std::string> FolderContents() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kelvado::test

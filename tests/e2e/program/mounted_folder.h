#pragma once

#include <string>

namespace kelvado::e2e {

// A file system of its own over a folder for one test, unmounted when the test ends, also
// when it fails. Tests run as root, which permissions alone stop from nothing: a full disk
// and a read-only folder have to be real. Mount before the program starts: a program whose
// working folder is this one keeps the folder underneath as its current directory.
class MountedFolder {
 public:
  // A small tmpfs of `size` ("160k") over `folder`, which is created when missing; what the
  // folder held is hidden while it is mounted.
  static MountedFolder SmallDisk(const std::string& folder, const std::string& size);
  // The folder bound over itself, read-only from the start.
  static MountedFolder ReadOnly(const std::string& folder);

  MountedFolder(MountedFolder&& other) noexcept;
  MountedFolder(const MountedFolder&) = delete;
  MountedFolder& operator=(const MountedFolder&) = delete;
  ~MountedFolder();

  bool mounted() const { return mounted_; }
  // Takes every byte left on a small disk with a file "filler" in it.
  void fill() const;
  // From now on nothing on it can be written; what is there stays readable.
  void makeReadOnly() const;

 private:
  explicit MountedFolder(std::string folder) : folder_(std::move(folder)) {}

  std::string folder_;
  bool mounted_ = false;
};

}  // namespace kelvado::e2e

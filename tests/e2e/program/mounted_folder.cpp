/*
 * Mounts a tmpfs of a given size, or a read-only bind of a folder over itself, and unmounts it
 * when the object is destroyed. Each factory creates the folder, builds the object through the
 * private constructor and records in mounted_ whether the mount call succeeded. The destructor and
 * the move constructor rely on that flag, so only a mount that succeeded is undone, and only once.
 * fill writes into the mount until no more fits.
 */
#include "program/mounted_folder.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "devices/unique_fd.h"

namespace kelvado::e2e {

MountedFolder MountedFolder::SmallDisk(const std::string& folder, const std::string& size) {
  std::filesystem::create_directories(folder);
  MountedFolder disk(folder);
  const std::string options = "size=" + size;
  // A failed mount does not throw; it leaves mounted_ false, and callers check mounted().
  disk.mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  return disk;
}

MountedFolder MountedFolder::ReadOnly(const std::string& folder) {
  std::filesystem::create_directories(folder);
  MountedFolder bound(folder);
  // A bind mount ignores MS_RDONLY on the first call, so read-only needs the separate remount in
  // makeReadOnly.
  bound.mounted_ = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
  if (bound.mounted_) bound.makeReadOnly();
  return bound;
}

// exchange clears the source's flag, so the moved-from object's destructor unmounts nothing.
MountedFolder::MountedFolder(MountedFolder&& other) noexcept
    : folder_(std::move(other.folder_)), mounted_(std::exchange(other.mounted_, false)) {}

MountedFolder::~MountedFolder() {
  // Detached: a program still running in it does not keep it mounted.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void MountedFolder::fill() const {
  UniqueFd filler(::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  if (!filler.valid()) throw std::runtime_error("cannot fill " + folder_);
  // Each loop stops at the first write that returns less than it asked for, including -1 once the
  // disk is full.
  const std::vector<char> block(4096, 'x');
  // Whole blocks, then single bytes for the last part block.
  for (size_t size : {block.size(), size_t{1}})
    while (::write(filler.get(), block.data(), size) == static_cast<ssize_t>(size)) {
    }
}

void MountedFolder::makeReadOnly() const {
  // Unlike a failed mount in the factories, a failed remount here throws.
  if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    throw std::runtime_error("cannot make " + folder_ + " read-only");
}

}  // namespace kelvado::e2e

#pragma once

#include <optional>
#include <string>

#include "common/file_system.h"
#include "settings/profile_store.h"

namespace kelvado::win32 {

// The settings file through the Windows profile functions (GetPrivateProfileString,
// WritePrivateProfileString), which keep their own rules for names, quotes, blanks and the
// file's code page. The profile functions rewrite a file in place, so a crash or a full disk
// in the middle of a write could leave it cut short: each write goes to a private copy of the
// file beside it, which then replaces the file in one rename. A write that fails leaves the
// file exactly as it was, and no copy behind.
class ProfileApiStore : public ProfileStore {
 public:
  ProfileApiStore(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // A settings file is a few kilobytes; one far larger is no settings file of ours.
  static constexpr size_t kMaxFileBytes = 16 << 20;

  std::optional<std::string> read(const std::string& section, const std::string& key) override;
  bool write(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  // Whether the file is there and a file on a disk: a folder or a device of that name is
  // never handed to the profile functions.
  bool readable();

  FileSystem& files_;
  std::string path_;
};

}  // namespace kelvado::win32

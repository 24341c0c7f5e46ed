#pragma once

#include <optional>
#include <string>

#include "settings/profile_store.h"

namespace kelvado::win32 {

// The settings file through the Windows profile functions (GetPrivateProfileString,
// WritePrivateProfileString), which keep their own rules for names, quotes, blanks and the
// file's code page. The profile functions rewrite a file in place, so a crash or a full disk
// in the middle of a write could leave it cut short: each write here goes to a copy of the
// file beside it ("~Kelvado.ini.new"), which then replaces the file in one rename. A write
// that fails leaves the file exactly as it was and removes the copy.
class ProfileApiStore : public ProfileStore {
 public:
  explicit ProfileApiStore(std::wstring path);

  const std::wstring& path() const { return path_; }

  std::optional<std::string> read(const std::string& section, const std::string& key) override;
  bool write(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  std::wstring path_;
  std::wstring copy_path_;
};

}  // namespace kelvado::win32

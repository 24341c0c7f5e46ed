#include "devices/profile_api_store.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "winapi/file_copy.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// The longest value a read returns, with its terminator: as the storage of the original
// program read it.
constexpr DWORD kValueBuffer = 2048;

// The key names of a section, as GetPrivateProfileString lists them.
std::vector<std::wstring> KeyNames(const std::wstring& section, const std::wstring& path) {
  std::vector<wchar_t> buffer(4096);
  for (;;) {
    const DWORD length = GetPrivateProfileStringW(section.c_str(), nullptr, L"", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), path.c_str());
    if (length + 2 < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::wstring> names;
  for (const wchar_t* name = buffer.data(); *name; name += wcslen(name) + 1) names.push_back(name);
  return names;
}

bool HasKey(const std::wstring& section, const std::wstring& key, const std::wstring& path) {
  for (const std::wstring& name : KeyNames(section, path)) {
    if (CompareStringOrdinal(name.c_str(), -1, key.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  }
  return false;
}

std::wstring CopyPathOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  const size_t name = slash == std::wstring::npos ? 0 : slash + 1;
  return path.substr(0, name) + L"~" + path.substr(name) + L".new";
}

}  // namespace

ProfileApiStore::ProfileApiStore(std::wstring path)
    : path_(std::move(path)), copy_path_(CopyPathOf(path_)) {}

std::optional<std::string> ProfileApiStore::read(const std::string& section,
                                                 const std::string& key) {
  const std::wstring wide_section = Widen(section);
  const std::wstring wide_key = Widen(key);
  // The profile functions tell a missing key from an empty value only by the key list.
  if (!HasKey(wide_section, wide_key, path_)) return std::nullopt;
  wchar_t value[kValueBuffer] = {};
  GetPrivateProfileStringW(wide_section.c_str(), wide_key.c_str(), L"", value, kValueBuffer,
                           path_.c_str());
  return Narrow(value);
}

bool ProfileApiStore::write(const std::string& section, const std::string& key,
                            const std::string& value) {
  if (!CopyWholeFile(path_, copy_path_)) return false;
  const bool written = WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(),
                                                  Widen(value).c_str(), copy_path_.c_str()) &&
                       MoveFileExW(copy_path_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!written) DeleteFileW(copy_path_.c_str());
  return written;
}

}  // namespace kelvado::win32

/*
 * Reads and writes single settings values through the Windows private-profile functions. A read
 * first checks that the path is an existing disk file, then lists the section's key names, so a
 * missing key returns nothing rather than an empty string. A write copies the current file into a
 * replacement file beside it and lets WritePrivateProfileString change that copy. The copy is
 * renamed over the original only when the profile call succeeded; otherwise the copy is removed.
 */
#include "devices/profile_api_store.h"

#include <windows.h>

#include <vector>

#include "common/error.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// The longest value a read returns, with its terminator, as the profile functions' callers
// have always read them.
constexpr DWORD kValueBuffer = 2048;

// The key names of a section, as GetPrivateProfileString lists them.
std::vector<std::wstring> KeyNames(const std::wstring& section, const std::wstring& path) {
  // The buffer starts at 4096 characters and doubles. A result of buffer size minus 2 means the
  // double-null list of names was cut short, so the loop goes round again.
  std::vector<wchar_t> buffer(4096);
  for (;;) {
    const DWORD length = GetPrivateProfileStringW(section.c_str(), nullptr, L"", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), path.c_str());
    if (length + 2 < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::wstring> names;
  // Walks the double-null list: each name ends at its own terminator, and the empty string after
  // the last name stops the loop.
  for (const wchar_t* name = buffer.data(); *name; name += wcslen(name) + 1) names.push_back(name);
  return names;
}

// Matches case-insensitively and ordinally, so "Key" and "key" count as the same key.
bool HasKey(const std::wstring& section, const std::wstring& key, const std::wstring& path) {
  for (const std::wstring& name : KeyNames(section, path)) {
    if (CompareStringOrdinal(name.c_str(), -1, key.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  }
  return false;
}

}  // namespace

bool ProfileApiStore::readable() {
  if (!files_.exists(path_)) return false;
  try {
    files_.openForReading(path_);
  } catch (const Error&) {
    return false;
  }
  return true;
}

std::optional<std::string> ProfileApiStore::read(const std::string& section,
                                                 const std::string& key) {
  if (!readable()) return std::nullopt;
  const std::wstring path = Widen(path_);
  const std::wstring wide_section = Widen(section);
  const std::wstring wide_key = Widen(key);
  // The profile functions tell a missing key from an empty value only by the key list.
  if (!HasKey(wide_section, wide_key, path)) return std::nullopt;
  // A value longer than 2047 characters comes back cut to that length, since the buffer holds
  // kValueBuffer characters with the terminator.
  wchar_t value[kValueBuffer] = {};
  GetPrivateProfileStringW(wide_section.c_str(), wide_key.c_str(), L"", value, kValueBuffer,
                           path.c_str());
  return Narrow(value);
}

bool ProfileApiStore::write(const std::string& section, const std::string& key,
                            const std::string& value) {
  std::string copy;
  try {
    // Reads at most one byte beyond the limit, so an oversized file is recognised and refused
    // rather than copied. A missing file starts the copy empty.
    const std::string content =
        files_.exists(path_) ? ReadFileContent(files_, path_, kMaxFileBytes + 1) : std::string();
    if (content.size() > kMaxFileBytes) return false;
    auto replacement = files_.createReplacement(path_);
    replacement->write(content.data(), content.size());
    copy = replacement->keep();
  } catch (const Error&) {
    return false;
  }
  // The profile call edits the copy, never the original, so a failure here leaves the settings
  // file untouched.
  const bool written = WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(),
                                                  Widen(value).c_str(), Widen(copy).c_str());
  try {
    if (written) {
      files_.rename(copy, path_);
      return true;
    }
  } catch (const Error&) {
  }
  // Reached both when the profile write failed and when the rename threw; the copy is deleted in
  // either case.
  files_.remove(copy);
  return false;
}

}  // namespace kelvado::win32

/*
 * Decides where the settings file lives and carries an older file over. It gathers the
 * executable's folder, the roaming application-data folder and the Windows folder. It tests
 * whether a file can be created in the executable's folder and falls back to a subfolder of
 * application data. When the chosen file is absent, a settings file of the same name in the
 * Windows folder is copied into place with an atomic write.
 */
#include "devices/settings_location.h"

#include <windows.h>

#include <shlobj.h>

#include "common/error.h"
#include "devices/profile_api_store.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

constexpr const char* kFileName = "Kelvado.ini";

std::string Join(const std::string& folder, const std::string& name) {
  // An empty folder, or one ending in either separator, takes the name as is; "C:\Data" and
  // "x.ini" give "C:\Data\x.ini".
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

// Whether a file can be made in the folder: the only test that answers for every kind of
// protection (access rights, a read-only medium).
bool CanMakeFileIn(const std::string& folder) {
  const std::wstring probe = Widen(Join(folder, "~Kelvado.write-test"));
  // CREATE_NEW fails rather than touch an existing file of that name, and delete-on-close removes
  // the probe as soon as the handle closes.
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string ModuleFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // GetModuleFileNameW returns the buffer size when the path was cut short, so the buffer
    // doubles until the length fits.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return Narrow(path.substr(0, path.find_last_of(L"\\/")));
}

std::string RoamingAppData() {
  PWSTR folder = nullptr;
  std::string result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
    result = Narrow(folder);
  // CoTaskMemFree accepts null, so the folder is freed whether or not the lookup succeeded.
  CoTaskMemFree(folder);
  return result;
}

std::string WindowsFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  // A zero length is a failure, and a length of MAX_PATH or more means the buffer was too small.
  // Both give an empty string, which turns off the takeover of the old file.
  return length > 0 && length < MAX_PATH ? Narrow(std::wstring(folder, length)) : std::string();
}

}  // namespace

SettingsFolders SystemSettingsFolders() {
  return {ModuleFolder(), RoamingAppData(), WindowsFolder()};
}

std::string PrepareSettingsFile(FileSystem& files, const SettingsFolders& folders) {
  std::string folder = folders.program;
  if (!CanMakeFileIn(folder)) {
    folder = Join(folders.appData, "Kelvado");
    // A failure of CreateDirectoryW, as when the folder already exists, is ignored.
    CreateDirectoryW(Widen(folder).c_str(), nullptr);
  }
  const std::string file = Join(folder, kFileName);
  const std::string old_file = Join(folders.windows, kFileName);
  // The old file is read only when the new place has no file yet, the Windows folder is known and
  // a file exists there.
  if (files.exists(file) || folders.windows.empty() || !files.exists(old_file)) return file;
  try {
    const std::string content =
        ReadFileContent(files, old_file, ProfileApiStore::kMaxFileBytes + 1);
    if (content.size() <= ProfileApiStore::kMaxFileBytes)
      WriteFileAtomically(files, file, content.data(), content.size());
  } catch (const Error&) {
    // The old values are lost to this start; the next save writes a file of its own.
  }
  return file;
}

}  // namespace kelvado::win32

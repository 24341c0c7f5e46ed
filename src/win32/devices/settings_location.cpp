#include "devices/settings_location.h"

#include <windows.h>

#include <shlobj.h>

#include "winapi/file_copy.h"

namespace kelvado::win32 {

namespace {

constexpr const wchar_t* kFileName = L"Kelvado.ini";

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder + name;
  return folder + L"\\" + name;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether a file can be made in the folder: the only test that answers for every kind of
// protection (access rights, a read-only medium).
bool CanMakeFileIn(const std::wstring& folder) {
  const std::wstring probe = Join(folder, L"~Kelvado.write-test");
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::wstring ModuleFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring RoamingAppData() {
  PWSTR folder = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
    result = folder;
  CoTaskMemFree(folder);
  return result;
}

std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// Copies the old file beside the new place, then moves it in without replacing anything.
void TakeOver(const std::wstring& old_file, const std::wstring& file) {
  const std::wstring copy = file + L".new";
  if (CopyWholeFile(old_file, copy) && Exists(copy)) {
    if (!MoveFileExW(copy.c_str(), file.c_str(), 0)) DeleteFileW(copy.c_str());
  }
}

}  // namespace

SettingsFolders SystemSettingsFolders() {
  return {ModuleFolder(), RoamingAppData(), WindowsFolder()};
}

std::wstring PrepareSettingsFile(const SettingsFolders& folders) {
  std::wstring folder = folders.program;
  if (!CanMakeFileIn(folder)) {
    folder = Join(folders.appData, L"Kelvado");
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  const std::wstring file = Join(folder, kFileName);
  const std::wstring old_file = Join(folders.windows, kFileName);
  if (!Exists(file) && !folders.windows.empty() && Exists(old_file)) TakeOver(old_file, file);
  return file;
}

}  // namespace kelvado::win32

#pragma once

#include <string>

namespace kelvado::win32 {

// The folders that decide where the settings file lives.
struct SettingsFolders {
  std::wstring program;  // kelvado.exe's folder
  std::wstring appData;  // the user's roaming application data (%APPDATA%)
  std::wstring windows;  // the Windows folder
};

// This user's and this program's folders.
SettingsFolders SystemSettingsFolders();

// The settings file "Kelvado.ini": in the program's folder when a file can be made there
// (an unzipped keyer carries its settings along), else in appData\Kelvado, which is made
// when missing. A standard user cannot write the Windows folder, where the file lived
// before: when the chosen place holds no file yet, a Kelvado.ini found there is taken over.
std::wstring PrepareSettingsFile(const SettingsFolders& folders);

}  // namespace kelvado::win32

#pragma once

#include <string>

#include "common/file_system.h"

namespace kelvado::win32 {

// The folders that decide where the settings file lives.
struct SettingsFolders {
  std::string program;  // kelvado.exe's folder
  std::string appData;  // the user's roaming application data (%APPDATA%)
  std::string windows;  // the Windows folder
};

// This user's and this program's folders.
SettingsFolders SystemSettingsFolders();

// The settings file "Kelvado.ini": in the program's folder when a file can be made there
// (an unzipped keyer carries its settings along), else in appData\Kelvado, which is made
// when missing. A standard user cannot write the Windows folder, where the file lived
// before: when the chosen place holds no file yet, the values of a Kelvado.ini found there
// are taken over.
std::string PrepareSettingsFile(FileSystem& files, const SettingsFolders& folders);

}  // namespace kelvado::win32

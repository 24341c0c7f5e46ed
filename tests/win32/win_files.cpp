/*
 * Supplies the tests one shared WinFileSystem, and reports every pipe as not made.
 */
#include "files/win_file_system.h"
#include "unit/wave_fixture.h"

namespace kelvado::test {

FileSystem& Files() {
  static win32::WinFileSystem files;
  return files;
}

bool MakePipe(const std::string&) {
  return false;
}

}  // namespace kelvado::test

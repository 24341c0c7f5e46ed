/*
 * Gives the tests one shared real file system and a helper that makes a named pipe.
 */
#include <sys/stat.h>

#include "files/posix_file_system.h"
#include "unit/wave_fixture.h"

namespace kelvado::test {

FileSystem& Files() {
  static PosixFileSystem files;
  return files;
}

bool MakePipe(const std::string& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}

}  // namespace kelvado::test

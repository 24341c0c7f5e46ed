#include "files/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "common/error.h"
#include "settings/ini_profile.h"
#include "unit/faulty_files.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

namespace fs = std::filesystem;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  test::ScopedWorkDir dir_;
  PosixFileSystem files_;
};

// A pipe would block the open, a device or a folder would confuse every read: none of them
// is ever taken for a file, and the refusal comes at once.
TEST_F(PosixFileSystemTest, RefusesAtOnceAnythingButARegularFile) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_directory("folder");
  fs::create_symlink("/dev/null", "device");
  for (const char* name : {"pipe", "folder", "device", "missing"}) {
    try {
      files_.openForReading(name);
      ADD_FAILURE() << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), std::string("Cannot open file ") + name);
    }
  }
  test::WriteBytes("file", "abc");
  EXPECT_EQ(ReadFileContent(files_, "file", 100), "abc");
}

// Whoever can create files in a shared folder must not be able to make the keyer write
// elsewhere: a link planted under the target's name, or under any name a temporary file
// might get, is never written through.
TEST_F(PosixFileSystemTest, NeverWritesThroughALink) {
  test::WriteBytes("victim", "untouched");
  fs::create_symlink("victim", "F1.wav");
  for (const char* planted : {"~temp.wav", "~F1.wav.new", "~F1.wav.XXXXXX"}) {
    fs::create_symlink("victim", planted);
  }
  WriteFileAtomically(files_, "F1.wav", "new", 3);
  EXPECT_EQ(test::ReadBytes("victim"), "untouched");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("F1.wav")));
  EXPECT_EQ(test::ReadBytes("F1.wav"), "new");
}

TEST_F(PosixFileSystemTest, TemporariesArePrivateAndTheResultIsAnOrdinaryFile) {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  {
    const auto file = files_.createReplacement("Kelvado.ini");
    file->write("x", 1);
    for (const auto& entry : fs::directory_iterator(".")) {
      EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    file->commit();
  }
  EXPECT_EQ(fs::status("Kelvado.ini").permissions(), static_cast<fs::perms>(0666 & ~mask));
  EXPECT_EQ(test::FolderContents(), std::vector<std::string>{"Kelvado.ini"});
}

// The settings file is replaced whole or not at all: a disk that fills part-way through a
// write (here the file-size limit) leaves the old file as it was, and no temporary file.
TEST_F(PosixFileSystemTest, WriteThatFailsPartWayLeavesTheOldFile) {
  IniProfile ini(files_, "Kelvado.ini");
  ASSERT_TRUE(ini.write("TfmMain", "cbAdress_Text", "378"));
  const std::string before = test::ReadBytes("Kelvado.ini");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = ini.write("TfmMain", "cbAdress_Text", std::string(10000, '7'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_EQ(test::ReadBytes("Kelvado.ini"), before);
  EXPECT_EQ(test::FolderContents(), std::vector<std::string>{"Kelvado.ini"});
}

}  // namespace
}  // namespace kelvado

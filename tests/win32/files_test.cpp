/*
 * Checks the Windows file system wrapper against a scratch folder. Reading opens only real files.
 * Replacements are written beside their target and then committed over it, kept under their own
 * name, or dropped. Names are taken as UTF-8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/error.h"
#include "files/win_file_system.h"
#include "unit/wave_fixture.h"

namespace kelvado::win32 {
namespace {

namespace fs = std::filesystem;

// Counts every entry in the folder, subfolders included, so the tests can see whether a temporary
// replacement file still lies beside its target.
size_t FilesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// Opening refuses whatever is no file on a disk before reading a byte: a folder, a device.
TEST(WinFileSystem, OpensOnlyFilesOnADisk) {
  test::ScopedWorkDir dir;
  WinFileSystem files;
  test::WriteBytes("F1.wav", "RIFF....");
  fs::create_directory("F2.wav");
  const auto in = files.openForReading("F1.wav");
  char bytes[16];
  EXPECT_EQ(in->read(bytes, sizeof bytes), 8u);
  EXPECT_EQ(in->size(), 8u);
  in->seek(4);
  EXPECT_EQ(in->read(bytes, 2), 2u);
  // NUL and CON are Windows device names. Each of these, like a folder or a missing file, must
  // throw Error with exactly "Cannot open file " plus the name.
  for (const std::string name : {"F2.wav", "NUL", "CON", "missing.wav"}) {
    try {
      files.openForReading(name);
      ADD_FAILURE() << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "Cannot open file " + name);
    }
  }
  EXPECT_TRUE(files.exists("F2.wav"));
  EXPECT_FALSE(files.exists("missing.wav"));
}

// A replacement takes the target's place whole, or not at all; one given up leaves nothing.
TEST(WinFileSystem, ReplacementsTakeTheTargetsPlaceWholeOrNotAtAll) {
  test::ScopedWorkDir dir;
  WinFileSystem files;
  test::WriteBytes("F1.wav", "old");
  {
    const auto given_up = files.createReplacement("F1.wav");
    given_up->write("new!", 4);
    // The unfinished replacement is a second file beside the target; leaving the scope without
    // commit deletes it, and the old content stays.
    EXPECT_EQ(FilesIn("."), 2u);
  }
  EXPECT_EQ(test::ReadBytes("F1.wav"), "old");
  EXPECT_EQ(FilesIn("."), 1u);

  const auto replacement = files.createReplacement("F1.wav");
  replacement->write("new data", 8);
  // writeAt overwrites from offset 0 without moving the end, so "new data" becomes "NEW data".
  replacement->writeAt(0, "NEW", 3);
  replacement->commit();
  EXPECT_EQ(test::ReadBytes("F1.wav"), "NEW data");
  EXPECT_EQ(FilesIn("."), 1u);

  const auto kept = files.createReplacement("F1.wav");
  kept->write("kept", 4);
  const std::string name = kept->keep();
  EXPECT_EQ(name.rfind("~F1.wav.", 0), 0u) << name;
  EXPECT_EQ(test::ReadBytes(name), "kept");
  files.rename(name, "F1.wav");
  EXPECT_EQ(test::ReadBytes("F1.wav"), "kept");
  EXPECT_THROW(files.createReplacement("no such folder/F1.wav"), Error);
  EXPECT_THROW(files.rename("missing.wav", "F3.wav"), Error);
}

// Names are UTF-8 inside the program, whatever the system's code page.
TEST(WinFileSystem, TakesNamesInAnyScript) {
  test::ScopedWorkDir dir;
  WinFileSystem files;
  // u8path is needed because a plain narrow string would be read in the system code page on
  // Windows.
  fs::create_directory(fs::u8path("Фразы"));
  WriteFileAtomically(files, "Фразы/F1.wav", "звук", 8);
  EXPECT_TRUE(files.exists("Фразы/F1.wav"));
  EXPECT_EQ(ReadFileContent(files, "Фразы/F1.wav", 100), "звук");
}

}  // namespace
}  // namespace kelvado::win32

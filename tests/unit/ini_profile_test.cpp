/*
 * Checks IniProfile against a real settings file. Each test writes the file's bytes first, then
 * calls read or write and compares the returned value or the bytes left on disk. Every path is
 * relative and one test lists ".", so the tests rely on dir_ giving each test a fresh, empty
 * working folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/ini_profile.h"
#include "unit/wave_fixture.h"

namespace kelvado {
namespace {

namespace fs = std::filesystem;

class IniProfileTest : public ::testing::Test {
 protected:
  // Declared before ini_, so it is built first and destroyed last, and the profile never outlives
  // its folder.
  test::ScopedWorkDir dir_;
  IniProfile ini_{test::Files(), "Kelvado.ini"};
};

// The file mixes CRLF and LF endings and has padded keys, stray quotes, a line with no '=' and a
// repeated section header, so each read below checks one parsing rule.
TEST_F(IniProfileTest, ReadsWithTheProfileRules) {
  test::WriteBytes("Kelvado.ini",
                   "top=outside any section\n"
                   "[Other]\n"
                   "Key=other\n"
                   "[tfmmain]\r\n"
                   "  Key  =  spaced value  \r\n"
                   "dq=\"quoted\"\n"
                   "sq='single'\n"
                   "mixed=\"a'\n"
                   "twice=\"\"inner\"\"\n"
                   "padded=\" kept blanks \"\n"
                   "lone=\"\n"
                   "empty=\n"
                   "eq=a=b\n"
                   "utf8=Да\n"
                   "noequals\n"
                   "dup=first\n"
                   "dup=second\n"
                   "[TfmMain]\n"
                   "late=in a second header of the same name");
  // A value of std::nullopt means the key must be reported as absent, not as an empty string.
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"TfmMain", "key", "spaced value"}, {"TFMMAIN", "DQ", "quoted"},
      {"TfmMain", "sq", "single"},        {"TfmMain", "mixed", "\"a'"},
      {"TfmMain", "twice", "\"inner\""},  {"TfmMain", "padded", " kept blanks "},
      {"TfmMain", "lone", "\""},          {"TfmMain", "empty", ""},
      {"TfmMain", "eq", "a=b"},           {"TfmMain", "utf8", "Да"},
      {"TfmMain", "dup", "first"},        {"TfmMain", "noequals", std::nullopt},
      {"TfmMain", "late", std::nullopt},  {"TfmMain", "top", std::nullopt},
      {"Other", "Key", "other"},          {"Missing", "Key", std::nullopt},
  };
  // The expected values show the rules: section and key names ignore case; blanks around the key,
  // the value and the CR are dropped; one matching pair of quotes is removed, but a mismatched
  // pair or a lone quote stays; the first '=' splits; the first duplicate wins; a key above every
  // header or under a second header of the same name is not found.
  for (const Case& c : cases) EXPECT_EQ(ini_.read(c.section, c.key), c.value) << c.key;
}

// The quoted value is 2049 bytes in the file but 2047 after its quotes go, so it comes back whole,
// while the unquoted 3000-byte value is cut to its first 2047.
TEST_F(IniProfileTest, ReadTakesAtMost2047CharactersAfterRemovingQuotes) {
  const std::string long_value(3000, 'x');
  const std::string quoted = "\"" + std::string(2047, 'y') + "\"";
  test::WriteBytes("Kelvado.ini", "[TfmMain]\nlong=" + long_value + "\nquoted=" + quoted + "\n");
  EXPECT_EQ(ini_.read("TfmMain", "long"), std::string(2047, 'x'));
  EXPECT_EQ(ini_.read("TfmMain", "quoted"), std::string(2047, 'y'));
}

// Expected outputs: a replaced line keeps the file's key spelling and CRLF but loses its padding;
// a new key goes after the section's last non-blank line, comments included; a new section follows
// one blank line, or none if the file already ends with one; the value's own bytes are never
// trimmed.
TEST_F(IniProfileTest, WritesReplaceInPlaceOrAppendAndLeaveEverythingElse) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"new file", "", "TfmMain", "FormVersion", "0", "[TfmMain]\nFormVersion=0\n"},
      {"replace keeps the file's spelling and line end",
       "[TfmMain]\r\n  formversion = 7 \r\nNext=1\r\n", "TFMMAIN", "FormVersion", "0",
       "[TfmMain]\r\nformversion=0\r\nNext=1\r\n"},
      {"append after the section's last key, before blank lines",
       "; note\n[TfmMain]\nA=1\n; kept\n\n\n[Last]\nB=2\n", "TfmMain", "C", "3",
       "; note\n[TfmMain]\nA=1\n; kept\nC=3\n\n\n[Last]\nB=2\n"},
      {"append to a section of only a header", "[TfmMain]\n\n[Last]\n", "TfmMain", "C", "3",
       "[TfmMain]\nC=3\n\n[Last]\n"},
      {"append after a last line without a line end", "[TfmMain]\r\nA=1", "TfmMain", "B", "2",
       "[TfmMain]\r\nA=1\r\nB=2\r\n"},
      {"new section after the others", "[Other]\nA=1", "TfmMain", "B", "2",
       "[Other]\nA=1\n\n[TfmMain]\nB=2\n"},
      {"new section after a blank line", "[Other]\r\nA=1\r\n\r\n", "TfmMain", "B", "2",
       "[Other]\r\nA=1\r\n\r\n[TfmMain]\r\nB=2\r\n"},
      {"value bytes unchanged", "[TfmMain]\nA=1\n", "TfmMain", "A", " \"Да\" ",
       "[TfmMain]\nA= \"Да\" \n"},
  };
  for (const Case& c : cases) {
    // An empty "before" means no file at all, not an empty file.
    fs::remove("Kelvado.ini");
    if (!c.before.empty()) test::WriteBytes("Kelvado.ini", c.before);
    EXPECT_TRUE(ini_.write(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(test::ReadBytes("Kelvado.ini"), c.after) << c.name;
  }
}

// Rewriting Key1 must keep the key in its place between Key0 and Key2, and the listing must show
// no leftover temporary file.
TEST_F(IniProfileTest, WritesReplaceTheFileWithoutLeavingTemporaries) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ini_.write("TfmMain", "Key" + std::to_string(i), std::to_string(i)));
  }
  ASSERT_TRUE(ini_.write("TfmMain", "Key1", "one"));
  EXPECT_EQ(test::ReadBytes("Kelvado.ini"), "[TfmMain]\nKey0=0\nKey1=one\nKey2=2\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"Kelvado.ini"});
}

// Both failures must leave the disk as it was: no folder is created, and the directory that takes
// the file's name is still there after the write fails.
TEST_F(IniProfileTest, UnwritablePlacesFailWithoutCreatingAnything) {
  IniProfile in_missing_folder(test::Files(), "no-such-folder/Kelvado.ini");
  EXPECT_FALSE(in_missing_folder.write("TfmMain", "A", "1"));
  EXPECT_EQ(in_missing_folder.read("TfmMain", "A"), std::nullopt);
  EXPECT_FALSE(fs::exists("no-such-folder"));

  fs::create_directory("Kelvado.ini");
  EXPECT_FALSE(ini_.write("TfmMain", "A", "1"));
  EXPECT_EQ(ini_.read("TfmMain", "A"), std::nullopt);
  EXPECT_TRUE(fs::is_directory("Kelvado.ini"));
}

}  // namespace
}  // namespace kelvado

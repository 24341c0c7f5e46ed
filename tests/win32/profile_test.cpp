#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "devices/profile_api_store.h"
#include "devices/settings_location.h"
#include "files/win_file_system.h"
#include "settings/form_storage.h"
#include "unit/fake_form_window.h"
#include "unit/faulty_files.h"
#include "unit/wave_fixture.h"

namespace kelvado::win32 {
namespace {

namespace fs = std::filesystem;

// The profile functions take a bare name for one in the Windows folder: tests name their
// file in full.
std::string FileHere(const std::string& name) {
  return (fs::current_path() / name).string();
}

class ProfileTest : public ::testing::Test {
 protected:
  test::ScopedWorkDir dir_;
  WinFileSystem files_;
  std::string path_ = FileHere("Kelvado.ini");
  ProfileApiStore profile_{files_, path_};
};

// The first save of a window at its design place with every setting at its default, as
// WritePrivateProfileString lays the file out.
TEST_F(ProfileTest, FirstSaveWritesTheGoldenFile) {
  SettingsRecord settings;
  test::FakeFormWindow window;
  FormStorage storage(settings, window, profile_);
  storage.RestoreSettings();
  storage.SaveSettings();
  EXPECT_EQ(test::ReadBytes("Kelvado.ini"),
            "[TfmMain]\r\n"
            "FormVersion=0\r\n"
            "Flags=0\r\n"
            "ShowCmd=1\r\n"
            "PixelsPerInch=96\r\n"
            "MinMaxPos(1024x768)=-1,-1,-1,-1\r\n"
            "MinMaxPos=-1,-1,-1,-1\r\n"
            "NormPos(1024x768)=263,170,742,551\r\n"
            "NormPos=263,170,742,551\r\n"
            "Visible=0\r\n"
            "cbAdress_Text=378\r\n"
            "rgDTR_Checked=True\r\n"
            "rgRTS_Checked=False\r\n"
            "rgParallel_Checked=False\r\n"
            "rgSerial_Checked=True\r\n"
            "cbSerialNum_Text=COM 1\r\n"
            "seBegin_Value=200\r\n"
            "seEnd_Value=200\r\n"
            "sePorog_Value=100\r\n"
            "chAuto_State=cbChecked\r\n"
            "chkBit1_State=cbChecked\r\n"
            "chkBit2_State=cbUnchecked\r\n"
            "chkBit3_State=cbUnchecked\r\n"
            "chkBit4_State=cbUnchecked\r\n"
            "chkBit5_State=cbUnchecked\r\n"
            "chkBit6_State=cbUnchecked\r\n"
            "chkBit7_State=cbUnchecked\r\n"
            "chkBit8_State=cbUnchecked\r\n"
            "chMixer_State=cbUnchecked\r\n"
            "chConfRecord_Checked=False\r\n"
            "FormColor=clBtnFace\r\n"
            "FormFont=Arial,clWindowText,N,8\r\n");
  EXPECT_EQ(test::FolderContents(), std::vector<std::string>{"Kelvado.ini"});
}

// The profile functions' own rules: names ignoring case, blanks and one pair of quotes
// dropped, a missing key told from an empty one, values replaced where they stand.
TEST_F(ProfileTest, ReadsAndWritesByTheProfileRules) {
  test::WriteBytes("Kelvado.ini",
                   "[Other]\r\nKey=other\r\n[TfmMain]\r\ncbAdress_Text=  \"378\"  \r\n"
                   "Empty=\r\n");
  EXPECT_EQ(profile_.read("tfmmain", "CBADRESS_TEXT"), "378");
  EXPECT_EQ(profile_.read("TfmMain", "Empty"), "");
  EXPECT_EQ(profile_.read("TfmMain", "Missing"), std::nullopt);
  EXPECT_EQ(profile_.read("Missing", "Key"), std::nullopt);
  EXPECT_TRUE(profile_.write("TfmMain", "cbAdress_Text", "\"3BC\""));
  EXPECT_TRUE(profile_.write("TfmMain", "New", "value"));
  EXPECT_EQ(profile_.read("TfmMain", "cbAdress_Text"), "3BC");
  EXPECT_EQ(test::ReadBytes("Kelvado.ini"),
            "[Other]\r\nKey=other\r\n[TfmMain]\r\ncbAdress_Text=\"3BC\"\r\nEmpty=\r\n"
            "New=value\r\n");
  EXPECT_EQ(profile_.read("TfmMain", std::string(3000, 'x')), std::nullopt);
  EXPECT_TRUE(profile_.write("TfmMain", "Long", std::string(3000, 'v')));
  EXPECT_EQ(profile_.read("TfmMain", "Long"), std::string(2047, 'v'));
}

// A write that cannot finish leaves the file as it was and no copy beside it: the folder
// takes no new file, or the copy cannot take the file's place.
TEST_F(ProfileTest, AFailedWriteLeavesTheFileAsItWas) {
  const std::string before = "[TfmMain]\r\nseBegin_Value=300\r\n";
  test::WriteBytes("Kelvado.ini", before);
  test::FaultyFiles faulty(files_);
  ProfileApiStore profile(faulty, path_);
  faulty.failCreate = true;
  EXPECT_FALSE(profile.write("TfmMain", "seBegin_Value", "400"));
  faulty.failCreate = false;
  faulty.failRename = true;
  EXPECT_FALSE(profile.write("TfmMain", "seBegin_Value", "500"));
  EXPECT_EQ(test::ReadBytes("Kelvado.ini"), before);
  EXPECT_EQ(test::FolderContents(), std::vector<std::string>{"Kelvado.ini"});

  // A folder of the file's name is never handed to the profile functions.
  fs::remove("Kelvado.ini");
  fs::create_directory("Kelvado.ini");
  EXPECT_EQ(profile_.read("TfmMain", "seBegin_Value"), std::nullopt);
  EXPECT_FALSE(profile_.write("TfmMain", "seBegin_Value", "600"));
}

class SettingsLocationTest : public ::testing::Test {
 protected:
  SettingsLocationTest() {
    for (const char* folder : {"program", "appdata", "windows"}) fs::create_directory(folder);
  }

  test::ScopedWorkDir dir_;
  WinFileSystem files_;
  SettingsFolders folders_{FileHere("program"), FileHere("appdata"), FileHere("windows")};
};

TEST_F(SettingsLocationTest, BesideTheProgramWhenItsFolderTakesFiles) {
  EXPECT_EQ(PrepareSettingsFile(files_, folders_), FileHere("program") + "\\Kelvado.ini");
  EXPECT_EQ(std::distance(fs::directory_iterator("program"), {}), 0) << "no probe left behind";
  EXPECT_FALSE(fs::exists("appdata/Kelvado"));
}

// A folder that takes no file even from an administrator: the process's own /proc entry.
TEST_F(SettingsLocationTest, InTheUsersApplicationDataOtherwise) {
  folders_.program = "Z:\\proc\\self";
  EXPECT_EQ(PrepareSettingsFile(files_, folders_), folders_.appData + "\\Kelvado\\Kelvado.ini");
  EXPECT_TRUE(fs::is_directory("appdata/Kelvado"));
}

// The old file in the Windows folder is taken over once: never over a file of the new place.
TEST_F(SettingsLocationTest, TakesOverTheFileOfTheWindowsFolderOnTheFirstStart) {
  test::WriteBytes("windows/Kelvado.ini", "[TfmMain]\r\nseBegin_Value=300\r\n");
  const std::string file = PrepareSettingsFile(files_, folders_);
  EXPECT_EQ(test::ReadBytes("program/Kelvado.ini"), "[TfmMain]\r\nseBegin_Value=300\r\n");
  EXPECT_EQ(ProfileApiStore(files_, file).read("TfmMain", "seBegin_Value"), "300");

  test::WriteBytes("windows/Kelvado.ini", "[TfmMain]\r\nseBegin_Value=900\r\n");
  PrepareSettingsFile(files_, folders_);
  EXPECT_EQ(test::ReadBytes("program/Kelvado.ini"), "[TfmMain]\r\nseBegin_Value=300\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("program"), {}), 1);
}

}  // namespace
}  // namespace kelvado::win32

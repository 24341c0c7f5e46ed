// The Debian package as a user gets it: built with CPack from this build, checked by lintian,
// unpacked into an empty root and started from its menu entry.
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "support/child_process.h"
#include "support/polling.h"
#include "support/temp_directory.h"
#include "support/virtual_desktop.h"
#include "support/x_tools.h"

namespace kelvado::e2e {
namespace {

using namespace std::chrono_literals;

// The id that names the desktop entry, metainfo and icon files under usr/share.
const std::string kAppId = "org.kelvado.Kelvado";

// The command of a desktop entry's Exec line, without its field codes.
std::string ExecCommand(const std::string& desktop_entry) {
  std::smatch exec;
  const std::string text = FileText(desktop_entry);
  // Finds the first Exec= line, at the start of the text or after a newline; with no such line the
  // result is empty, which the test rejects.
  if (!std::regex_search(text, exec, std::regex("(^|\n)Exec=([^\n]*)"))) return "";
  // Removes field codes together with one preceding space: "kelvado %U" becomes "kelvado".
  return std::regex_replace(exec[2].str(), std::regex(" ?%[a-zA-Z]"), "");
}

TEST(Package, BuildsLintsCleanInstallsAndStartsFromItsMenuEntryInItsOwnDataFolder) {
  TempDirectory scratch;
  const CommandResult built =
      RunCommand({KELVADO_CPACK, "--config", KELVADO_CPACK_CONFIG, "-B", scratch / "out"});
  // String-literal concatenation builds the file name from the version; on failure the CPack
  // output is shown.
  const std::string deb = scratch / ("out/kelvado_" KELVADO_VERSION "_amd64.deb");
  ASSERT_TRUE(std::filesystem::exists(deb)) << built.output;

  // Each library is looked for as a substring of the Depends field.
  const std::string depends = RunCommand({"dpkg-deb", "--field", deb, "Depends"}).output;
  for (const char* library : {"libqt6widgets6", "libqt6dbus6", "libpulse0", "libsndfile1",
                              "libasound2", "libxcb-keysyms1", "libc6"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " missing in " << depends;
  // lintian fails only on errors, so warnings pass.
  const CommandResult lint = RunCommand({"lintian", "--fail-on", "error", deb});
  EXPECT_EQ(lint.status, 0) << lint.output;

  const std::string root = scratch / "root";
  // Extracting runs no maintainer scripts; root is a plain folder that the later paths build on.
  ASSERT_EQ(RunCommand({"dpkg-deb", "--extract", deb, root}).status, 0);
  const std::string entry = root + "/usr/share/applications/" + kAppId + ".desktop";
  const std::string metainfo = root + "/usr/share/metainfo/" + kAppId + ".metainfo.xml";
  const std::string installed_template = root + "/usr/share/kelvado/signature.wav";
  const std::string script = root + "/usr/share/kelvado/voice_keyer.sh";
  EXPECT_EQ(std::filesystem::status(script).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::owner_exec)
      << "CQRLOG's voice keyer script is missing or cannot run";
  for (const std::string& file : {entry, metainfo, installed_template,
                                  root + "/usr/share/icons/hicolor/48x48/apps/" + kAppId + ".png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
  // The package has no /etc tree.
  EXPECT_FALSE(std::filesystem::exists(root + "/etc")) << "the package starts nothing by itself";
  const CommandResult entry_check = RunCommand({"desktop-file-validate", entry});
  // Any output from desktop-file-validate, warnings included, also fails.
  EXPECT_TRUE(entry_check.status == 0 && entry_check.output.empty()) << entry_check.output;
  const CommandResult metainfo_check =
      RunCommand({"appstreamcli", "validate", "--no-net", metainfo});
  EXPECT_EQ(metainfo_check.status, 0) << metainfo_check.output;

  // Started as the desktop's menu starts it: the command looked up on the PATH, in the home
  // folder, which holds no phrases.
  const std::string command = ExecCommand(entry);
  ASSERT_FALSE(command.empty());
  const std::string home = scratch / "home";
  std::filesystem::create_directories(home);
  std::filesystem::create_directory(scratch / "runtime");
  // The runtime folder gets owner-only access, as the XDG runtime directory requires.
  std::filesystem::permissions(scratch / "runtime", std::filesystem::perms::owner_all);
  VirtualDesktop desktop(scratch.path());
  desktop.startTrayHost();
  const auto start_from_menu = [&] {
    // The shell parses the Exec string as the menu would, and exec replaces the shell so that
    // SIGTERM reaches the keyer itself. The extracted usr/bin comes first on PATH, and the empty
    // XDG config and data variables leave the defaults under HOME in force.
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec " + command},
        ChildOptions{.environment = {{"DISPLAY", desktop.display()},
                                     {"QT_QPA_PLATFORM", "xcb"},
                                     {"XDG_SESSION_TYPE", "x11"},
                                     {"PATH", root + "/usr/bin:" + std::getenv("PATH")},
                                     {"HOME", home},
                                     {"XDG_CONFIG_HOME", ""},
                                     {"XDG_DATA_HOME", ""},
                                     {"XDG_RUNTIME_DIR", scratch / "runtime"}},
                     .directory = home,
                     .output = scratch / "keyer.log"});
  };
  // The default XDG data folder under the test's home.
  const std::string data = home + "/.local/share/kelvado";
  {
    const auto keyer = start_from_menu();
    // The settings window shows that the program started; the keyer's log is shown on failure.
    ASSERT_TRUE(WaitForWindow(desktop.display(), "^Настройки$")) << FileText(scratch / "keyer.log");
    // The first start copies the installed recording template into the data folder.
    EXPECT_EQ(FileText(data + "/signature.wav"), FileText(installed_template))
        << "no recording template in the data folder " << data;
    // The installed command reaches the keyer started from the menu.
    const CommandResult status = RunCommand({root + "/usr/bin/kelvado-ctl", "status"},
                                            {{"XDG_RUNTIME_DIR", scratch / "runtime"}});
    EXPECT_TRUE(status.output.starts_with("state=idle ptt=released")) << status.output;
    // A stop by SIGTERM must end with exit status 0.
    EXPECT_EQ(keyer->stop(SIGTERM), 0) << FileText(scratch / "keyer.log");
  }
  // Phrases and presets go to the data folder, never into the home folder itself.
  for (const auto& file : std::filesystem::directory_iterator(home))
    EXPECT_TRUE(file.path().filename().string().starts_with(".")) << file.path();

  // A template of the operator's own stays.
  std::ofstream(data + "/signature.wav") << "own template";
  {
    // The second start finds a signature.wav already in the data folder.
    const auto keyer = start_from_menu();
    ASSERT_TRUE(WaitForWindow(desktop.display(), "^Настройки$")) << FileText(scratch / "keyer.log");
    EXPECT_EQ(keyer->stop(SIGTERM), 0) << FileText(scratch / "keyer.log");
  }
  // The existing template must not be replaced by the installed one.
  EXPECT_EQ(FileText(data + "/signature.wav"), "own template");
}

}  // namespace
}  // namespace kelvado::e2e

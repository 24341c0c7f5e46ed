/*
 * Reads the environment the Wine fixture exported, starts Windows programs under wine with it,
 * names Linux files through drive Z:, moves reported wall-clock times onto the tests' steady clock
 * and makes test tones with sox. WineEnvironment rereads the fixture's env file on every call, so
 * starting a program throws when the fixture has not run.
 */
#include "wine_session.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "linux/child_process.h"

namespace kelvado::win32::test {

std::map<std::string, std::string> WineEnvironment() {
  const char* dir = std::getenv("KELVADO_WINE_DIR");
  if (!dir)
    throw std::runtime_error("KELVADO_WINE_DIR is not set: the fixture \"wine\" is missing");
  std::ifstream env(std::string(dir) + "/env");
  if (!env) throw std::runtime_error(std::string("no ") + dir + "/env: the fixture did not run");
  std::map<std::string, std::string> variables;
  // Lines of the form: export NAME='VALUE'
  for (std::string line; std::getline(env, line);) {
    const size_t equals = line.find('=');
    // Only lines that begin with "export " and hold an '=' count; any other line is skipped.
    if (line.rfind("export ", 0) != 0 || equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
      value = value.substr(1, value.size() - 2);
    // The name runs from just after "export " to the first '=': "export DISPLAY=':99'" gives
    // DISPLAY mapped to :99.
    variables[line.substr(7, equals - 7)] = value;
  }
  return variables;
}

std::string WineDisplay() {
  return WineEnvironment().at("DISPLAY");
}

std::unique_ptr<e2e::ChildProcess> StartWindowsProgram(
    const std::vector<std::string>& argv, const std::string& directory, const std::string& output,
    const std::map<std::string, std::string>& environment) {
  e2e::ChildOptions options;
  options.environment = WineEnvironment();
  // The caller's variables win over the prefix's for the same name.
  for (const auto& [name, value] : environment) options.environment[name] = value;
  options.directory = directory;
  options.output = output;
  std::vector<std::string> command = {"wine"};
  command.insert(command.end(), argv.begin(), argv.end());
  return std::make_unique<e2e::ChildProcess>(command, options);
}

std::string WindowsPath(const std::string& path) {
  // "/tmp/a/b.wav" becomes "Z:\tmp\a\b.wav".
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

kelvado::test::Clock::time_point OnSteadyClock(int64_t unix_ns) {
  // This is how long ago the reported time was on the wall clock. A time 2 ms ago lands 2 ms
  // before the steady clock's now.
  const auto ago =
      std::chrono::system_clock::now().time_since_epoch() - std::chrono::nanoseconds(unix_ns);
  return kelvado::test::Clock::now() -
         std::chrono::duration_cast<kelvado::test::Clock::duration>(ago);
}

bool MakeTone(const std::string& path, double seconds, double silence_around) {
  std::vector<std::string> argv = {
      "sox",  "-n",   "-r",  "22050", "-c", "1", "-b", "16", path, "synth", std::to_string(seconds),
      "sine", "1000", "vol", "0.5"};
  if (silence_around > 0) {
    // The pad adds silence at both ends, so a 1.0 s tone with 0.3 gives a 1.6 s file.
    argv.insert(argv.end(),
                {"pad", std::to_string(silence_around), std::to_string(silence_around)});
  }
  return kelvado::test::Run(argv) == 0;
}

}  // namespace kelvado::win32::test

#include "pulse_daemon.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "child_process.h"

namespace kelvado::test {

// DIR/env holds lines of the form: export NAME='VALUE'
void UsePulseDaemon() {
  const char* dir = std::getenv("KELVADO_PULSE_DIR");
  if (dir == nullptr) throw std::runtime_error("KELVADO_PULSE_DIR is not set");
  std::ifstream env(std::string(dir) + "/env");
  if (!env) throw std::runtime_error(std::string("no daemon started in ") + dir);
  std::string line;
  while (std::getline(env, line)) {
    const std::string prefix = "export ";
    const size_t equals = line.find("='");
    if (line.rfind(prefix, 0) != 0 || equals == std::string::npos || line.back() != '\'') {
      continue;
    }
    const std::string name = line.substr(prefix.size(), equals - prefix.size());
    const std::string value = line.substr(equals + 2, line.size() - equals - 3);
    setenv(name.c_str(), value.c_str(), 1);
  }
}

PrivatePulseDaemon::PrivatePulseDaemon() {
  char folder[] = "/tmp/kelvado-pulse-XXXXXX";  // short: the socket's path has a limit
  if (!mkdtemp(folder)) throw std::runtime_error("no temporary folder");
  folder_ = folder;
  try {
    start();
  } catch (...) {
    std::filesystem::remove_all(folder_);
    throw;
  }
}

PrivatePulseDaemon::~PrivatePulseDaemon() {
  stop();
  std::filesystem::remove_all(folder_);
}

std::map<std::string, std::string> PrivatePulseDaemon::clientEnvironment() const {
  return {{"PULSE_SERVER", "unix:" + folder_ + "/pulse/runtime/pulse/native"}};
}

void PrivatePulseDaemon::useInThisProcess() const {
  setenv("KELVADO_PULSE_DIR", (folder_ + "/pulse").c_str(), 1);
  UsePulseDaemon();
}

void PrivatePulseDaemon::start() {
  if (Run({std::string(KELVADO_PULSE_SCRIPTS) + "/start-pulse.sh", folder_ + "/pulse"}) != 0)
    throw std::runtime_error("the sound server does not start");
}

void PrivatePulseDaemon::stop() {
  Run({std::string(KELVADO_PULSE_SCRIPTS) + "/stop-pulse.sh", folder_ + "/pulse"});
}

}  // namespace kelvado::test

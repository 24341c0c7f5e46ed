#include "machine_load.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kelvado::test {

MachineLoad::MachineLoad() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  for (long i = 0; i < 2 * std::max(cores, 1L); ++i) {
    loops_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"sh", "-c", "while :; do :; done"}));
  }
}

// start-pulse.sh lists the daemon first in DIR/pids.
FrozenSoundServer::FrozenSoundServer() : pid_(0) {
  const char* dir = std::getenv("KELVADO_PULSE_DIR");
  std::ifstream pids(std::string(dir ? dir : "") + "/pids");
  if (!(pids >> pid_) || pid_ <= 0) throw std::runtime_error("no test sound server to stop");
  if (::kill(pid_, SIGSTOP) != 0) throw std::runtime_error("cannot stop the sound server");
}

FrozenSoundServer::~FrozenSoundServer() {
  ::kill(pid_, SIGCONT);
}

}  // namespace kelvado::test

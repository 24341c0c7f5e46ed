#pragma once

#include <memory>
#include <vector>

#include "child_process.h"

namespace kelvado::test {

// A busy station PC: two endless shell loops per core, ended when this goes.
class MachineLoad {
 public:
  MachineLoad();

 private:
  std::vector<std::unique_ptr<ChildProcess>> loops_;
};

// The test sound server stopped (SIGSTOP) as a hung sound device would freeze it, and
// resumed when this goes, whatever the test did meanwhile.
class FrozenSoundServer {
 public:
  FrozenSoundServer();
  ~FrozenSoundServer();
  FrozenSoundServer(const FrozenSoundServer&) = delete;
  FrozenSoundServer& operator=(const FrozenSoundServer&) = delete;

 private:
  int pid_;
};

}  // namespace kelvado::test

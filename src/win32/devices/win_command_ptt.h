#pragma once

#include <string>
#include <vector>

#include "ptt/command_ptt.h"

namespace kelvado::win32 {

// PTT by command is not part of the Windows program (it has no rig library): choosing it
// says so when the transmitter is to be keyed, and the rig list is empty.
class WinCommandPtt : public CommandPtt {
 public:
  void open(const CommandPttSetup& setup) override;
  void close() noexcept override {}
  bool isOpen() const override { return false; }
  void setPtt(bool keyed) override;
  std::vector<std::string> rigModels() override { return {}; }
};

}  // namespace kelvado::win32

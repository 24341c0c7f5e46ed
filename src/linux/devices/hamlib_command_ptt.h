#pragma once

#include "ptt/command_ptt.h"

namespace kelvado {

// PTT by command on Linux: CAT through Hamlib, a CM108 GPIO pin, a running rigctld.
// Not built into this version yet: opening says so.
class HamlibCommandPtt : public CommandPtt {
 public:
  void open(const CommandPttSetup& setup) override;
  void close() noexcept override {}
  bool isOpen() const override { return false; }
  void setPtt(bool keyed) override;
  std::vector<std::string> rigModels() override { return {}; }
};

}  // namespace kelvado

#pragma once

#include <memory>

#include "devices/hamlib_ptt_link.h"
#include "ptt/command_ptt.h"

namespace kelvado {

// PTT by command on Linux through Hamlib: CAT, a CM108 GPIO pin, a running rigctld. Every
// call runs on the caller's thread (the library is not thread-safe) and waits for the rig
// within small limits. A connection that broke under a command is made again and the
// command sent once more; when that fails too, the next call tries again, so that a release
// that failed reaches the transmitter once it can. The program's exit releases a
// transmitter that may be keyed, also when the program ends without its own shutdown.
class HamlibCommandPtt : public CommandPtt {
 public:
  HamlibCommandPtt();
  ~HamlibCommandPtt() override;
  HamlibCommandPtt(const HamlibCommandPtt&) = delete;
  HamlibCommandPtt& operator=(const HamlibCommandPtt&) = delete;

  void open(const CommandPttSetup& setup) override;
  void close() noexcept override;
  bool isOpen() const override { return open_; }
  void setPtt(bool keyed) override;
  std::vector<std::string> rigModels() override;

 private:
  void send(bool keyed);

  CommandPttSetup setup_;
  std::unique_ptr<HamlibPttLink> link_;  // none after the connection broke
  bool open_ = false;
  bool may_be_keyed_ = false;  // from an attempt to key until a release succeeded
  std::vector<std::string> models_;
};

}  // namespace kelvado

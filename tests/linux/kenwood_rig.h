#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal.h"

namespace kelvado::test {

// A Kenwood TS-2000 on the far side of a pseudo terminal, as much of it as Hamlib's Kenwood
// backend asks for when it connects and keys: it tells its identity, answers the status
// query (frequency, mode, PTT) and follows TX and RX. Commands it does not know get "?;".
class KenwoodRig {
 public:
  static constexpr int kHamlibModel = 2014;

  KenwoodRig();
  KenwoodRig(const KenwoodRig&) = delete;
  KenwoodRig& operator=(const KenwoodRig&) = delete;

  // The serial device the rig is connected to.
  const std::string& port() const { return terminal_.slavePath(); }
  // The terminal's speed setting (B9600, ...), as the program set it.
  unsigned speed() const;
  bool keyed() const { return keyed_; }
  // From now on the rig hears nothing, as when it is switched off.
  void switchOff() { off_ = true; }
  // The commands received so far, without their ';'.
  std::vector<std::string> commands() const;

 private:
  void serve(std::stop_token stop);
  std::string answer(const std::string& command);

  PseudoTerminal terminal_;
  std::atomic<bool> keyed_{false};
  std::atomic<bool> off_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::jthread server_;  // last: stopped before the rest goes
};

}  // namespace kelvado::test

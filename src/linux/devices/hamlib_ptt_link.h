#pragma once

#include <memory>
#include <string>

#include "devices/hamlib_rig.h"
#include "devices/tcp_endpoint.h"
#include "ptt/command_ptt.h"

namespace kelvado {

// One connection through the rig library that keys a transmitter, as a station's PTT setup
// says: CAT commands to a rig, a CM108 GPIO pin, or a running rigctld. Every failure raises
// Error with the operator's text naming what failed. Answers are waited for briefly, so
// that a rig that does not answer holds the caller for seconds, not minutes.
class HamlibPttLink {
 public:
  // Connects and checks that the other end answers.
  explicit HamlibPttLink(const CommandPttSetup& setup);

  void setPtt(bool keyed);
  // The connection broke under a command (the device went away, rigctld ended): only a new
  // one can reach the transmitter.
  bool lost() const { return lost_; }

 private:
  void connectCat();
  void connectCm108();
  void connectRigctld();
  // Finds out briefly whether something listens at `address` (host:port).
  TcpReach reach(const std::string& address, const std::string& hint) const;
  // Opens the rig; raises what failed.
  void open();
  [[noreturn]] void failNoAnswer() const;
  void create(int model);
  void configure(const char* name, const std::string& value);
  void limitWaiting(int timeout_ms, int retries);

  CommandPttSetup setup_;
  std::unique_ptr<HamlibRig> rig_;
  std::string kind_;     // "PTT по CAT", ...: the start of every error
  std::string subject_;  // what keys the transmitter, in the operator's words
  bool lost_ = false;
};

}  // namespace kelvado

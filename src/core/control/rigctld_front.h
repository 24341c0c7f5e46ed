#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/network_address.h"

namespace kelvado {

class ControlService;

// Where the rigctld front listens and whom it passes other commands to, from the "Станция"
// window. Off unless the operator switches it on.
struct RigctldFrontSetup {
  bool enabled = false;
  NetworkAddress listen;
  std::optional<NetworkAddress> upstream;  // the operator's own rigctld; none: answer alone
  std::string error;                       // why the typed addresses cannot be used
  bool operator==(const RigctldFrontSetup&) const = default;
};

// A front for loggers that speak rigctld (not1mm, CQRLOG's rig voice): "\send_voice_mem N"
// puts phrase N on air and "\stop_voice_mem" stops it, as the keys F1-F4 and F9 do; every
// other command goes to the operator's rigctld, whose answer goes back unchanged, so the
// logger keeps one connection for everything. Without one, other commands are answered
// "not available".
class RigctldFront {
 public:
  explicit RigctldFront(ControlService& control) : control_(control) {}

  struct Answer {
    enum class Action { Reply, Forward, Nothing };
    Action action = Action::Nothing;
    std::string reply;   // Reply: whole lines, as rigctld would send them
    bool close = false;  // the client asked to quit: the connection ends after the reply
  };
  // One command line (without its newline) of client `client`.
  Answer handle(uint64_t client, std::string_view line, bool has_upstream);
  // The answer to a line that was to be passed on but could not reach the operator's rigctld.
  static std::string unreachable(std::string_view line);
  // The answer to a line longer than rigctld takes.
  static std::string overlong();

 private:
  int ask(uint64_t client, const std::string& request);

  ControlService& control_;
};

}  // namespace kelvado

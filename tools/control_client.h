#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "control/control_command.h"
#include "devices/unique_fd.h"

namespace kelvado {

// kelvado-ctl's end of the control channel: one request out, its answers in. SIGTERM and
// SIGINT interrupt a wait rather than end the process, so that a phrase being waited for
// can be stopped first.
class ControlClient : public ByteStreamConnection {
 public:
  // Blocks SIGTERM and SIGINT until a read waits for them; call before connecting.
  static void CatchStopSignals();

  explicit ControlClient(UniqueFd connection);

  bool send(const std::string& line) override;
  int stopStatus() const override;

 protected:
  Received receive(std::string& bytes, std::optional<std::chrono::milliseconds> limit,
                   bool stoppable) override;
  bool stopAsked() const override;

 private:
  UniqueFd fd_;
};

}  // namespace kelvado

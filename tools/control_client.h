#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "control/line_buffer.h"
#include "devices/unique_fd.h"

namespace kelvado {

// kelvado-ctl's end of the control channel: one request out, its answers in, one line at a
// time. SIGTERM and SIGINT interrupt a wait rather than end the process, so that a phrase
// being waited for can be stopped first.
class ControlClient {
 public:
  // Blocks SIGTERM and SIGINT until a read waits for them; call before connecting.
  static void CatchStopSignals();
  // The signal that interrupted a read, 0 while none did.
  static int StopSignal();

  explicit ControlClient(UniqueFd connection);

  bool send(const std::string& line);
  enum class Read { Line, Closed, TimedOut, Signalled };
  // The next answer into `line`; waits at most `limit` when one is given.
  Read readLine(std::string& line, std::optional<std::chrono::milliseconds> limit);

 private:
  UniqueFd fd_;
  LineBuffer buffer_;
};

}  // namespace kelvado

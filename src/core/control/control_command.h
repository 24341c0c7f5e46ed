#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/line_buffer.h"

namespace kelvado {

// The control command (kelvado-ctl on both systems) apart from its channel: the arguments
// into one request line, the keyer's answers into an exit status and a message.

// Exit statuses besides 0 (done; with --wait, the phrase went on air whole) and 128 + the
// signal (on Windows: the console event) that stopped a wait.
inline constexpr int kControlRefused = 1;  // refused or failed, or the phrase was cut short
inline constexpr int kControlUsage = 2;
inline constexpr int kControlNoKeyer = 3;  // no keyer running, or it does not answer

// A keyer whose event loop runs answers at once; one that does not within this is stuck.
inline constexpr std::chrono::milliseconds kControlAnswerLimit{5000};
// After a stop the transmitter is released at the keyer's next poll, or after its PTT tail.
inline constexpr std::chrono::milliseconds kControlReleaseLimit{3000};

extern const char kControlUsageText[];
inline constexpr char kPlayVkUsageText[] = "usage: play_vk FILE\n";

struct ControlInvocation {
  std::string request;
  bool plays = false;
  bool wait = false;
  bool operator==(const ControlInvocation&) const = default;
};

// The request the arguments ask for, or nothing when they ask for none. Started as play_vk
// (TLF's voice keyer command), the one argument is a file played with --wait. `absolute`
// makes a file's name absolute: the keyer runs in a folder of its own.
std::optional<ControlInvocation> ParseControlInvocation(
    const std::vector<std::string>& arguments, bool as_play_vk,
    const std::function<std::string(const std::string&)>& absolute);

// The command's end of the channel to the running keyer, one line at a time.
class ControlConnection {
 public:
  enum class Read { Line, Closed, TimedOut, Stopped };
  virtual ~ControlConnection() = default;
  virtual bool send(const std::string& line) = 0;
  // The next answer into `line`; waits at most `limit` when one is given. Stopped, once, when
  // the operator asked the command to end (a signal, Ctrl+C); later reads wait for answers.
  virtual Read readLine(std::string& line, std::optional<std::chrono::milliseconds> limit) = 0;
  // The exit status for that stop: 128 + the signal.
  virtual int stopStatus() const = 0;
};

// A connection whose answers come as bytes: cut into lines here, for both systems' channels.
class ByteStreamConnection : public ControlConnection {
 public:
  ByteStreamConnection();
  Read readLine(std::string& line, std::optional<std::chrono::milliseconds> limit) override;

 protected:
  enum class Received { Bytes, Closed, TimedOut, Interrupted };
  // Waits at most `limit` (none: no limit) for bytes from the keyer and appends them to
  // `bytes`. Interrupted by a stop while `stoppable`; later ones may interrupt it too.
  virtual Received receive(std::string& bytes, std::optional<std::chrono::milliseconds> limit,
                           bool stoppable) = 0;
  // Whether the operator asked the command to end.
  virtual bool stopAsked() const = 0;

 private:
  LineBuffer buffer_;
  bool stop_reported_ = false;
};

struct ControlOutcome {
  int status = 0;
  std::string output;  // for stdout: the state line of "status"
  std::string error;   // for stderr, without the command's name
  bool operator==(const ControlOutcome&) const = default;
};

// Sends the request and reads its answers. A stop while a phrase may be on air stops it, as
// F9 would, and waits for the transmitter's release before the command ends.
ControlOutcome RunControlInvocation(const ControlInvocation& invocation,
                                    ControlConnection& connection);

}  // namespace kelvado

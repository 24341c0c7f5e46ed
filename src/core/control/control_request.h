#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvado {

// A request of the control command or a logger, one line of text:
//   play N | play-file PATH | record N | stop | off | on | status
// with "wait " before a play to be answered again once the transmitter has been released.
enum class ControlCommand { Play, PlayFile, Record, Stop, Off, On, Status };

struct ControlRequest {
  ControlCommand command = ControlCommand::Status;
  int slot = 0;      // play, record: 1 to 4
  std::string path;  // play-file: the rest of the line
  bool wait = false;
  bool operator==(const ControlRequest&) const = default;
};

// The longest request line taken, and why a longer one is refused.
inline constexpr size_t kMaxControlRequest = 4096;
inline constexpr char kRequestTooLong[] = "запрос слишком длинный";

// The request, or the reason it is not one. A line is checked whole: its length, its
// characters (UTF-8, no control characters), the slot, the path.
struct ParsedControlRequest {
  std::optional<ControlRequest> request;
  std::string error;
};
ParsedControlRequest ParseControlRequest(std::string_view line);

}  // namespace kelvado

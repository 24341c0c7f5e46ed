// The control request parser on arbitrary lines: it never crashes, and what it takes is
// what it promises (a slot of 1 to 4, a full path, a line of at most the longest taken).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "control/control_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const kelvado::ParsedControlRequest parsed = kelvado::ParseControlRequest(line);
  if (parsed.request.has_value() == !parsed.error.empty()) std::abort();
  if (!parsed.request) return 0;
  const kelvado::ControlRequest& request = *parsed.request;
  if (size > kelvado::kMaxControlRequest) std::abort();
  const bool slotted = request.command == kelvado::ControlCommand::Play ||
                       request.command == kelvado::ControlCommand::Record;
  if (slotted && (request.slot < 1 || request.slot > 4)) std::abort();
  if (request.command == kelvado::ControlCommand::PlayFile && request.path.empty()) std::abort();
  return 0;
}

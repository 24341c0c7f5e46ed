// The rigctld front's reading of what a logger sends, on arbitrary bytes: cut into lines it
// never holds more than rigctld takes, and every line parses to a command whose reply is
// whole lines in rigctld's form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "control/line_buffer.h"
#include "control/rigctld_protocol.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckLine(const std::string& line) {
  using kelvado::RigctldCommand;
  Check(line.size() <= kelvado::kMaxRigctldLine && line.find('\n') == std::string::npos);
  const RigctldCommand command = kelvado::ParseRigctldCommand(line);
  Check(command.name.size() <= 32);
  if (command.memory) Check(*command.memory >= 0 && *command.memory <= 9999);
  if (command.kind == RigctldCommand::Kind::SendVoiceMem) Check(command.name == "send_voice_mem");
  const std::string reply = kelvado::RigctldReply(command, kelvado::kRigNotAvailable);
  Check(reply.ends_with("RPRT -11\n"));
  if (!command.extended) Check(reply == "RPRT -11\n");
  // A logger reads the reply as whole lines: it holds no line break of the logger's own.
  Check(command.values.find('\n') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The bytes arrive in two pieces, split wherever the first byte says.
  const size_t split = size == 0 ? 0 : data[0] % (size + 1);
  kelvado::LineBuffer buffer(kelvado::kMaxRigctldLine);
  buffer.append(bytes.substr(0, split));
  buffer.append(bytes.substr(split));
  while (auto piece = buffer.take()) {
    if (!piece->overlong) CheckLine(piece->line);
  }
  return 0;
}

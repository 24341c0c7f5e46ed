#include "control/rigctld_front.h"

#include <algorithm>

#include "control/control_service.h"
#include "control/rigctld_protocol.h"

namespace kelvado {

namespace {

// Control characters other than a tab or the carriage return of a CRLF line: no command
// holds them, and the operator's rigctld is better off without them.
bool Binary(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

RigctldFront::Answer Reply(std::string text, bool close = false) {
  return {RigctldFront::Answer::Action::Reply, std::move(text), close};
}

}  // namespace

RigctldFront::Answer RigctldFront::handle(uint64_t client, std::string_view line,
                                          bool has_upstream) {
  if (Binary(line)) return Reply(RigctldReply({}, kRigInvalid));
  const RigctldCommand command = ParseRigctldCommand(line);
  switch (command.kind) {
    case RigctldCommand::Kind::Empty:
      return {};
    case RigctldCommand::Kind::Quit:
      return Reply(RigctldReply({}, kRigOk), true);
    case RigctldCommand::Kind::StopVoiceMem:
      return Reply(RigctldReply(command, ask(client, "stop")));
    case RigctldCommand::Kind::SendVoiceMem: {
      // Memory 0 is how some loggers stop a rig's voice memory.
      const int memory = command.memory.value_or(-1);
      if (memory == 0) return Reply(RigctldReply(command, ask(client, "stop")));
      if (memory < 1 || memory > 4) return Reply(RigctldReply(command, kRigInvalid));
      return Reply(RigctldReply(command, ask(client, "play " + std::to_string(memory))));
    }
    case RigctldCommand::Kind::Other:
      break;
  }
  if (has_upstream) return {Answer::Action::Forward, {}, false};
  return Reply(RigctldReply(command, kRigNotAvailable));
}

std::string RigctldFront::unreachable(std::string_view line) {
  return RigctldReply(ParseRigctldCommand(line), kRigIoError);
}

std::string RigctldFront::overlong() {
  return RigctldReply({}, kRigInvalid);
}

// The keyer's answer as a result code: a malformed request is an invalid parameter, one
// the keyer cannot do now (switched off, phrase missing, recording) is rejected.
int RigctldFront::ask(uint64_t client, const std::string& request) {
  std::string answer;
  control_.request(client, request, [&answer](const std::string& line) {
    if (answer.empty()) answer = line;
  });
  if (answer.starts_with("ok")) return kRigOk;
  if (answer.starts_with("error request")) return kRigInvalid;
  if (answer.starts_with("error failed")) return kRigIoError;
  return kRigRejected;
}

}  // namespace kelvado

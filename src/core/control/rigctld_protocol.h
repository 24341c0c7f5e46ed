#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvado {

// Hamlib's rigctld network protocol, as far as a front that answers some commands itself
// needs it. A command is one line: a single character or a backslash and a long name, then
// its values; a leading "+" asks for the extended response, and a leading punctuation mark
// also names the separator of its records.
struct RigctldCommand {
  enum class Kind { Empty, SendVoiceMem, StopVoiceMem, Quit, Other };
  Kind kind = Kind::Empty;
  bool extended = false;
  char separator = '\n';      // between the records of an extended response
  std::string name;           // the long name, when the command is known; empty otherwise
  std::string values;         // what followed the command
  std::optional<int> memory;  // send_voice_mem: the memory asked for, when it is a number
};

// Hamlib's result codes, as rigctld sends them ("RPRT -11").
inline constexpr int kRigOk = 0;
inline constexpr int kRigInvalid = -1;        // invalid parameter
inline constexpr int kRigIoError = -6;        // I/O error, including a failed open
inline constexpr int kRigRejected = -9;       // command rejected by the rig
inline constexpr int kRigNotAvailable = -11;  // function not available

// The longest line taken: rigctld reads no value longer than 511 bytes, and no line holds
// more than a command and a few values.
inline constexpr size_t kMaxRigctldLine = 1024;

RigctldCommand ParseRigctldCommand(std::string_view line);

// rigctld's answer to a command that returns no values: "RPRT code", or in the extended
// form the command's name and values, then "RPRT code".
std::string RigctldReply(const RigctldCommand& command, int code);

}  // namespace kelvado

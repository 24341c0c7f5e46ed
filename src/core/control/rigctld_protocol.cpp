/*
 * Parses one rigctld command line into a RigctldCommand and formats the result-code reply to it.
 * The parser strips a CR and blanks and reads an optional "+" or separator prefix. It then reads a
 * long name after a backslash, or a single character looked up in the short-name table, and keeps
 * the rest as values. Only send_voice_mem and stop_voice_mem get their own kinds. RigctldReply
 * echoes the resolved name and values in the extended form, so a command whose name stayed unknown
 * gets the plain form.
 */
#include "control/rigctld_protocol.h"

#include <algorithm>

namespace kelvado {

namespace {

// The commands' single-character forms, as rigctld's manual lists them.
struct ShortName {
  unsigned char command;
  const char* name;
};
constexpr ShortName kShortNames[] = {
    {'F', "set_freq"},
    {'f', "get_freq"},
    {'M', "set_mode"},
    {'m', "get_mode"},
    {'V', "set_vfo"},
    {'v', "get_vfo"},
    {'J', "set_rit"},
    {'j', "get_rit"},
    {'Z', "set_xit"},
    {'z', "get_xit"},
    {'T', "set_ptt"},
    {'t', "get_ptt"},
    {'S', "set_split_vfo"},
    {'s', "get_split_vfo"},
    {'I', "set_split_freq"},
    {'i', "get_split_freq"},
    {'X', "set_split_mode"},
    {'x', "get_split_mode"},
    {'K', "set_split_freq_mode"},
    {'k', "get_split_freq_mode"},
    {'Y', "set_ant"},
    {'y', "get_ant"},
    {'b', "send_morse"},
    {'R', "set_rptr_shift"},
    {'r', "get_rptr_shift"},
    {'O', "set_rptr_offs"},
    {'o', "get_rptr_offs"},
    {'C', "set_ctcss_tone"},
    {'c', "get_ctcss_tone"},
    {'D', "set_dcs_code"},
    {'d', "get_dcs_code"},
    {'N', "set_ts"},
    {'n', "get_ts"},
    {'U', "set_func"},
    {'u', "get_func"},
    {'L', "set_level"},
    {'l', "get_level"},
    {'P', "set_parm"},
    {'p', "get_parm"},
    {'B', "set_bank"},
    {'E', "set_mem"},
    {'e', "get_mem"},
    {'G', "vfo_op"},
    {'g', "scan"},
    {'H', "set_channel"},
    {'h', "get_channel"},
    {'A', "set_trn"},
    {'a', "get_trn"},
    {'*', "reset"},
    {'_', "get_info"},
    {'w', "send_cmd"},
    {'W', "send_cmd_rx"},
    {'1', "dump_caps"},
    {'2', "power2mW"},
    {'3', "dump_conf"},
    {'4', "mW2power"},
    {0x87, "set_powerstat"},
    {0x88, "get_powerstat"},
    {0x89, "send_dtmf"},
    {0x8a, "recv_dtmf"},
    {0x8b, "get_dcd"},
    {0x8f, "dump_state"},
    {0x90, "set_ctcss_sql"},
    {0x91, "get_ctcss_sql"},
    {0x92, "set_dcs_sql"},
    {0x93, "get_dcs_sql"},
    {0x94, "send_voice_mem"},
    {0xf0, "chk_vfo"},
    {0xf3, "get_vfo_info"},
    {0xf5, "get_rig_info"},
};
// A long name with no name characters, or with more than this many, leaves the command Other with
// an empty name.
constexpr size_t kMaxLongName = 32;

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// Printable ASCII that is neither a letter, a digit nor a space.
bool Punctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

bool NameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A memory number as rigctld reads one: a single decimal value.
std::optional<int> Memory(std::string_view values) {
  // At most four digits keeps number at most 9999, so it cannot overflow. A sign, a blank or a
  // second value gives nothing: "12" gives 12, but "1 2" gives nothing.
  if (values.empty() || values.size() > 4) return std::nullopt;
  int number = 0;
  for (const char c : values) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

RigctldCommand ParseRigctldCommand(std::string_view line) {
  RigctldCommand command;
  // The CR comes off before the trimming, so "\send_voice_mem 2\r" parses like the LF form.
  if (line.ends_with('\r')) line.remove_suffix(1);
  line = TrimmedBlanks(line);
  // A blank or comment line stays Empty, which the front answers with nothing.
  if (line.empty() || line.front() == '#') return command;

  // Both prefixes may come together: "+;f" is extended and uses ';' as its separator.
  if (line.front() == '+') {
    command.extended = true;
    line.remove_prefix(1);
  }
  // Any other punctuation but those that begin a command names the records' separator.
  if (!line.empty() && Punctuation(line.front()) &&
      std::string_view("\\_#()").find(line.front()) == std::string_view::npos) {
    command.extended = true;
    command.separator = line.front();
    line.remove_prefix(1);
  }
  // A line that holds only a prefix, such as "+", stays Empty.
  if (line.empty()) return command;

  command.kind = RigctldCommand::Kind::Other;
  if (line.front() == '\\') {
    line.remove_prefix(1);
    size_t length = 0;
    while (length < line.size() && NameCharacter(line[length])) ++length;
    if (length == 0 || length > kMaxLongName) return command;
    command.name = std::string(line.substr(0, length));
    line.remove_prefix(length);
  } else {
    const auto first = static_cast<unsigned char>(line.front());
    line.remove_prefix(1);
    // q or Q quits before the table lookup, and whatever follows it is ignored.
    if (first == 'q' || first == 'Q') {
      command.kind = RigctldCommand::Kind::Quit;
      return command;
    }
    const auto* known = std::find_if(std::begin(kShortNames), std::end(kShortNames),
                                     [first](const ShortName& s) { return s.command == first; });
    // An unknown character keeps an empty name, so the command is still Other and its reply has no
    // extended header.
    if (known != std::end(kShortNames)) command.name = known->name;
  }
  command.values = std::string(TrimmedBlanks(line));

  // stop_voice_mem has no single-character entry in the table, so only "\stop_voice_mem" gives
  // StopVoiceMem.
  if (command.name == "send_voice_mem") {
    command.kind = RigctldCommand::Kind::SendVoiceMem;
    command.memory = Memory(command.values);
  } else if (command.name == "stop_voice_mem") {
    command.kind = RigctldCommand::Kind::StopVoiceMem;
  }
  return command;
}

std::string RigctldReply(const RigctldCommand& command, int code) {
  const std::string result = "RPRT " + std::to_string(code) + "\n";
  // Example of the extended form: "+\send_voice_mem 2" with code 0 gives "send_voice_mem: 2\nRPRT
  // 0\n".
  if (!command.extended || command.name.empty()) return result;
  const std::string values = command.values.empty() ? "" : " " + command.values;
  return command.name + ":" + values + command.separator + result;
}

}  // namespace kelvado

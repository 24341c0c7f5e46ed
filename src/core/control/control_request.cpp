/*
 * Checks a request line as a whole and turns it into a ControlRequest or a reason to refuse it.
 * Length is checked first, then the characters, then the words: an optional "wait", a command from
 * the table, and what that command takes after it.
 */
#include "control/control_request.h"

namespace kelvado {

namespace {

ParsedControlRequest Refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

// Well-formed UTF-8 without control characters.
bool PlainText(std::string_view text) {
  size_t continuation = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A lead byte C2–DF, E0–EF or F0–F4 sets how many 10xxxxxx bytes must follow; C0, C1, F5–FF
    // and a continuation byte without a lead are refused, as is a line that ends inside a
    // sequence.
    if (continuation > 0) {
      if ((byte & 0xC0) != 0x80) return false;
      --continuation;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) return false;
    if (byte < 0x80) continue;
    if (byte >= 0xC2 && byte <= 0xDF) {
      continuation = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      continuation = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      continuation = 3;
    } else {
      return false;
    }
  }
  return continuation == 0;
}

// A path that names its file wherever the keyer runs: from the root, a drive or a share.
bool AbsolutePath(std::string_view path) {
  // "/x", "\\host\share", "C:\x" and "c:/x" pass; "C:x" and "x.wav" do not.
  if (path.starts_with('/') || path.starts_with("\\\\")) return true;
  const bool letter =
      !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return letter && path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

std::string_view NextWord(std::string_view& line) {
  const size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  // Words are split at each single space, so "play  3" leaves " 3" as the rest and is refused as a
  // slot.
  line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return word;
}

}  // namespace

ParsedControlRequest ParseControlRequest(std::string_view line) {
  if (line.size() > kMaxControlRequest) return Refused(kRequestTooLong);
  if (!PlainText(line)) return Refused("запрос содержит недопустимые символы");
  ControlRequest request;
  std::string_view word = NextWord(line);
  // "wait" may only come first; a line of "wait" alone leaves an empty word, which is an unknown
  // command.
  if (word == "wait") {
    request.wait = true;
    word = NextWord(line);
  }
  const struct {
    std::string_view name;
    ControlCommand command;
  } kCommands[] = {{"play", ControlCommand::Play},     {"play-file", ControlCommand::PlayFile},
                   {"record", ControlCommand::Record}, {"stop", ControlCommand::Stop},
                   {"off", ControlCommand::Off},       {"on", ControlCommand::On},
                   {"status", ControlCommand::Status}};
  bool known = false;
  for (const auto& entry : kCommands) {
    if (entry.name == word) {
      request.command = entry.command;
      known = true;
    }
  }
  if (!known) return Refused("неизвестная команда");
  const bool plays =
      request.command == ControlCommand::Play || request.command == ControlCommand::PlayFile;
  if (request.wait && !plays) return Refused("ждать можно только фразу");

  switch (request.command) {
    case ControlCommand::Play:
    case ControlCommand::Record:
      // The slot is exactly one character from 1 to 4, so "play 04" and "play 3 " are refused.
      if (line.size() != 1 || line[0] < '1' || line[0] > '4')
        return Refused("номер фразы должен быть от 1 до 4");
      request.slot = line[0] - '0';
      break;
    case ControlCommand::PlayFile:
      if (line.empty()) return Refused("не указан файл");
      if (!AbsolutePath(line)) return Refused("путь к файлу должен быть полным");
      // The path is the whole rest of the line, spaces included.
      request.path = std::string(line);
      break;
    default:
      // Stop, off, on and status take nothing after the command.
      if (!line.empty()) return Refused("лишние слова в запросе");
  }
  return {request, {}};
}

}  // namespace kelvado

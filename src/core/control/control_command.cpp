/*
 * Turns the command's arguments into one request line and drives the exchange with the keyer.
 * ParseControlInvocation runs first; RunControlInvocation sends the request, reads one answer
 * within kControlAnswerLimit and, for a wait, a second one without a limit. ByteStreamConnection
 * cuts received bytes into lines through a LineBuffer and reports an operator's stop once, after
 * which StopAndLeave stops a playing phrase and waits for its release.
 */
#include "control/control_command.h"

#include "control/control_request.h"

namespace kelvado {

const char kControlUsageText[] =
    "usage: kelvado-ctl play N | play FILE | record N | stop | off | on | status [--wait]\n"
    "  play N         put phrase N (1-4) on air\n"
    "  play FILE      put a sound file on air as a phrase of its own (also: play-file FILE)\n"
    "  record N       record phrase N from the sound card\n"
    "  stop           stop playing or recording, as F9 does\n"
    "  off, on        switch the keyer off or on\n"
    "  status         print the keyer's state on one line\n"
    "  --wait         with play, play-file: return once the transmitter has been released;\n"
    "                 exit status 0 only when the phrase went on air whole\n";

namespace {

using Read = ControlConnection::Read;
using Clock = std::chrono::steady_clock;

// Each argument goes into one line of the request: a line break would start another.
bool PlainArgument(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool Digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

ControlOutcome Failed(int status, std::string message) {
  return {status, "", std::move(message)};
}

// A stop came while a phrase may be on air: stop it and wait until the transmitter has been
// released, so that the caller goes on with the transmitter off.
ControlOutcome StopAndLeave(ControlConnection& connection, bool plays) {
  const int status = connection.stopStatus();
  // Only a play can have keyed the transmitter, so only then is stop sent; when sending fails, the
  // stop status is returned at once.
  if (plays && connection.send("stop")) {
    const Clock::time_point deadline = Clock::now() + kControlReleaseLimit;
    std::string line;
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      const Read read = connection.readLine(line, left);
      // Reads go on past other answers and a further Stopped until a line starting with "released"
      // arrives; a timeout or a closed channel ends the wait, and the stop status is returned
      // either way.
      if (read == Read::Line && line.starts_with("released")) break;
      if (read != Read::Line && read != Read::Stopped) break;
    }
  }
  return {status, "", ""};
}

}  // namespace

std::optional<ControlInvocation> ParseControlInvocation(
    const std::vector<std::string>& arguments, bool as_play_vk,
    const std::function<std::string(const std::string&)>& absolute) {
  if (as_play_vk) {
    if (arguments.size() != 1 || arguments[0].empty() || !PlainArgument(arguments[0]))
      return std::nullopt;
    // Started as play_vk, the single argument is always a file to wait for: "x.wav" becomes "wait
    // play-file " followed by what `absolute` makes of "x.wav".
    return ControlInvocation{"wait play-file " + absolute(arguments[0]), true, true};
  }
  ControlInvocation invocation;
  std::vector<std::string> words;
  for (const std::string& argument : arguments) {
    // "--wait" is taken at any position and any number of times; the other arguments keep their
    // order as words.
    if (argument == "--wait") {
      invocation.wait = true;
    } else {
      words.push_back(argument);
    }
  }
  if (words.empty() || !PlainArgument(words[0])) return std::nullopt;
  const std::string& command = words[0];
  const bool takes_value = command == "play" || command == "play-file" || command == "record";
  // A play, play-file or record needs exactly one value and the other commands none, so "stop 2"
  // and a bare "play" are refused.
  if (words.size() != (takes_value ? 2u : 1u)) return std::nullopt;
  if (!takes_value && command != "stop" && command != "off" && command != "on" &&
      command != "status")
    return std::nullopt;
  invocation.plays = command == "play" || command == "play-file";
  // A wait is only answered for a play, so "status --wait" is refused here rather than by the
  // keyer.
  if (invocation.wait && !invocation.plays) return std::nullopt;
  if (takes_value && (words[1].empty() || !PlainArgument(words[1]))) return std::nullopt;
  // "play" takes a phrase number or a file: a number is always a phrase, so that a wrong
  // one is refused as a slot rather than looked for as a file.
  const bool file = command == "play-file" || (command == "play" && !Digits(words[1]));
  // "play 5" stays "play 5" and is refused by the keyer as a slot, while "play --wait take.wav"
  // becomes "wait play-file " plus the absolute name.
  invocation.request = (invocation.wait ? "wait " : "") + (file ? "play-file" : command);
  if (takes_value) invocation.request += " " + (file ? absolute(words[1]) : words[1]);
  return invocation;
}

ByteStreamConnection::ByteStreamConnection() : buffer_(kMaxControlRequest) {}

ControlConnection::Read ByteStreamConnection::readLine(
    std::string& line, std::optional<std::chrono::milliseconds> limit) {
  // Without a limit the deadline is unused: `left` stays empty, and receive waits as long as it
  // takes.
  const Clock::time_point deadline = Clock::now() + limit.value_or(std::chrono::milliseconds(0));
  while (true) {
    while (auto piece = buffer_.take()) {
      // A piece flagged overlong is skipped rather than returned as a line.
      if (piece->overlong) continue;
      line = std::move(piece->line);
      return Read::Line;
    }
    // A stop is reported once; the answers to what the caller does about it are read after.
    if (!stop_reported_ && stopAsked()) {
      stop_reported_ = true;
      return Read::Stopped;
    }
    std::optional<std::chrono::milliseconds> left;
    if (limit) {
      left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left->count() <= 0) return Read::TimedOut;
    }
    std::string bytes;
    // receive may be interrupted by a stop only until that stop has been reported; an interruption
    // loops back so that the stop is checked before the next wait.
    switch (receive(bytes, left, !stop_reported_)) {
      case Received::Bytes:
        buffer_.append(bytes);
        break;
      case Received::Closed:
        return Read::Closed;
      case Received::TimedOut:
        return Read::TimedOut;
      case Received::Interrupted:
        break;
    }
  }
}

ControlOutcome RunControlInvocation(const ControlInvocation& invocation,
                                    ControlConnection& connection) {
  if (!connection.send(invocation.request))
    return Failed(kControlNoKeyer, "the keyer closed the channel");

  std::string answer;
  switch (connection.readLine(answer, kControlAnswerLimit)) {
    case Read::Line:
      break;
    case Read::Stopped:
      return StopAndLeave(connection, invocation.plays);
    case Read::TimedOut:
      return Failed(kControlNoKeyer, "the keyer does not answer");
    case Read::Closed:
      return Failed(kControlNoKeyer, "the keyer closed the channel");
  }
  if (answer.starts_with("error ")) {
    // "error CODE TEXT": the text is for the operator.
    const size_t text = answer.find(' ', 6);
    return Failed(kControlRefused, text == std::string::npos ? answer : answer.substr(text + 1));
  }
  ControlOutcome done;
  // Only the status answer is printed; "ok" and "ok keyed" leave the output empty.
  if (answer.starts_with("state=")) done.output = answer + "\n";
  if (!invocation.wait) return done;

  std::string end;
  switch (connection.readLine(end, std::nullopt)) {
    case Read::Line:
      break;
    case Read::Stopped:
      return StopAndLeave(connection, true);
    case Read::TimedOut:
    case Read::Closed:
      return Failed(kControlRefused, "the keyer ended before the transmitter was released");
  }
  if (end == "released whole") return done;
  if (end.starts_with("released cut "))
    return Failed(kControlRefused, "the phrase was cut short: " + end.substr(13));
  return Failed(kControlRefused, "unexpected answer: " + end);
}

}  // namespace kelvado

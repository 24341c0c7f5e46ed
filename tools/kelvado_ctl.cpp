// Drives the running keyer from a logger, a script or a terminal. Started under the name
// play_vk (a link), it is `kelvado-ctl --wait play FILE`: TLF's voice keyer command.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control_client.h"
#include "ipc/control_socket.h"

namespace {

using kelvado::ControlClient;
using namespace std::chrono_literals;

// Exit statuses besides 0 (done; with --wait, the phrase went on air whole) and 128 + the
// signal that stopped a wait.
constexpr int kRefused = 1;  // the keyer refused or failed, or the phrase was cut short
constexpr int kUsage = 2;
constexpr int kNoKeyer = 3;  // no keyer running, or it does not answer
// A keyer whose event loop runs answers at once; one that does not within this is stuck.
constexpr auto kAnswerLimit = 5s;
// After a stop the transmitter is released at the keyer's next poll, or after its PTT tail.
constexpr auto kReleaseLimit = 3s;

const char kUsageText[] =
    "usage: kelvado-ctl play N | play FILE | record N | stop | off | on | status [--wait]\n"
    "  play N         put phrase N (1-4) on air\n"
    "  play FILE      put a sound file on air as a phrase of its own (also: play-file FILE)\n"
    "  record N       record phrase N from the sound card\n"
    "  stop           stop playing or recording, as F9 does\n"
    "  off, on        switch the keyer off or on\n"
    "  status         print the keyer's state on one line\n"
    "  --wait         with play, play-file: return once the transmitter has been released;\n"
    "                 exit status 0 only when the phrase went on air whole\n";

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "kelvado-ctl: %s\n", message.c_str());
  return status;
}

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

std::string Absolute(const std::string& file) {
  if (file.starts_with('/')) return file;
  std::vector<char> folder(4096);
  if (getcwd(folder.data(), folder.size()) == nullptr) return file;
  return std::string(folder.data()) + "/" + file;
}

struct Invocation {
  std::string request;
  bool plays = false;
  bool wait = false;
};

// The request the arguments ask for, or nothing when they ask for none.
std::optional<Invocation> Parse(const std::vector<std::string>& given, bool as_play_vk) {
  if (as_play_vk) {
    if (given.size() != 1 || !PlainArgument(given[0])) return std::nullopt;
    return Invocation{"wait play-file " + Absolute(given[0]), true, true};
  }
  Invocation invocation;
  std::vector<std::string> words;
  for (const std::string& argument : given) {
    if (argument == "--wait") {
      invocation.wait = true;
    } else {
      words.push_back(argument);
    }
  }
  if (words.empty() || !PlainArgument(words[0])) return std::nullopt;
  const std::string& command = words[0];
  const bool takes_value = command == "play" || command == "play-file" || command == "record";
  if (words.size() != (takes_value ? 2u : 1u)) return std::nullopt;
  if (!takes_value && command != "stop" && command != "off" && command != "on" &&
      command != "status")
    return std::nullopt;
  invocation.plays = command == "play" || command == "play-file";
  if (invocation.wait && !invocation.plays) return std::nullopt;
  if (takes_value && !PlainArgument(words[1])) return std::nullopt;
  // "play" takes a phrase number or a file: a number is always a phrase, so that a wrong
  // one is refused as a slot rather than looked for as a file.
  const bool file = command == "play-file" || (command == "play" && !Digits(words[1]));
  invocation.request = (invocation.wait ? "wait " : "") + (file ? "play-file" : command);
  if (takes_value) invocation.request += " " + (file ? Absolute(words[1]) : words[1]);
  return invocation;
}

// A signal came while a phrase may be on air: stop it, as F9 would, and wait until the
// transmitter has been released, so that the caller goes on with the transmitter off.
int StopAndLeave(ControlClient& client, bool plays) {
  const int signal = ControlClient::StopSignal();
  if (plays && client.send("stop")) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kReleaseLimit;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      const ControlClient::Read read = client.readLine(line, left);
      if (read == ControlClient::Read::Line && line.starts_with("released")) break;
      if (read != ControlClient::Read::Line && read != ControlClient::Read::Signalled) break;
    }
  }
  return 128 + signal;
}

int Run(const Invocation& invocation) {
  kelvado::ControlSocket socket = kelvado::ConnectToControlSocket();
  if (!socket.fd.valid()) return Fail(kNoKeyer, socket.error);
  ControlClient client(std::move(socket.fd));
  if (!client.send(invocation.request)) return Fail(kNoKeyer, "the keyer closed the channel");

  std::string answer;
  switch (client.readLine(answer, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::seconds(kAnswerLimit)))) {
    case ControlClient::Read::Line:
      break;
    case ControlClient::Read::Signalled:
      return StopAndLeave(client, invocation.plays);
    case ControlClient::Read::TimedOut:
      return Fail(kNoKeyer, "the keyer does not answer");
    case ControlClient::Read::Closed:
      return Fail(kNoKeyer, "the keyer closed the channel");
  }
  if (answer.starts_with("error ")) {
    // "error CODE TEXT": the text is for the operator.
    const size_t text = answer.find(' ', 6);
    return Fail(kRefused, text == std::string::npos ? answer : answer.substr(text + 1));
  }
  if (answer.starts_with("state=")) std::printf("%s\n", answer.c_str());
  if (!invocation.wait) return 0;

  std::string end;
  switch (client.readLine(end, std::nullopt)) {
    case ControlClient::Read::Line:
      break;
    case ControlClient::Read::Signalled:
      return StopAndLeave(client, true);
    case ControlClient::Read::TimedOut:
    case ControlClient::Read::Closed:
      return Fail(kRefused, "the keyer ended before the transmitter was released");
  }
  if (end == "released whole") return 0;
  if (end.starts_with("released cut ")) {
    return Fail(kRefused, "the phrase was cut short: " + end.substr(13));
  }
  return Fail(kRefused, "unexpected answer: " + end);
}

}  // namespace

int main(int argc, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  const std::string name = slash ? slash + 1 : argv[0];
  const std::optional<Invocation> invocation =
      Parse(std::vector<std::string>(argv + 1, argv + argc), name == "play_vk");
  if (!invocation) {
    std::fputs(name == "play_vk" ? "usage: play_vk FILE\n" : kUsageText, stderr);
    return kUsage;
  }
  ControlClient::CatchStopSignals();
  return Run(*invocation);
}

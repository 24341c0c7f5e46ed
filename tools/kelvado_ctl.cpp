// Drives the running keyer from a logger, a script or a terminal. Started under the name
// play_vk (a link), it is `kelvado-ctl --wait play FILE`: TLF's voice keyer command.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control/control_command.h"
#include "control_client.h"
#include "ipc/control_socket.h"

namespace {

std::string Absolute(const std::string& file) {
  if (file.starts_with('/')) return file;
  std::vector<char> folder(4096);
  if (getcwd(folder.data(), folder.size()) == nullptr) return file;
  return std::string(folder.data()) + "/" + file;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvado;
  const char* slash = std::strrchr(argv[0], '/');
  const bool as_play_vk = std::strcmp(slash ? slash + 1 : argv[0], "play_vk") == 0;
  const std::optional<ControlInvocation> invocation =
      ParseControlInvocation(std::vector<std::string>(argv + 1, argv + argc), as_play_vk, Absolute);
  if (!invocation) {
    std::fputs(as_play_vk ? kPlayVkUsageText : kControlUsageText, stderr);
    return kControlUsage;
  }
  ControlClient::CatchStopSignals();
  ControlSocket socket = ConnectToControlSocket();
  if (!socket.fd.valid()) {
    std::fprintf(stderr, "kelvado-ctl: %s\n", socket.error.c_str());
    return kControlNoKeyer;
  }
  ControlClient client(std::move(socket.fd));
  const ControlOutcome outcome = RunControlInvocation(*invocation, client);
  std::fputs(outcome.output.c_str(), stdout);
  if (!outcome.error.empty()) std::fprintf(stderr, "kelvado-ctl: %s\n", outcome.error.c_str());
  return outcome.status;
}

#pragma once

#include <string>

#include "devices/unique_fd.h"

namespace kelvado {

// The control channel between the keyer and its command (kelvado-ctl): a Unix socket that
// only the operator's account can reach, in a folder of the user's runtime folder:
// $XDG_RUNTIME_DIR/kelvado/control (/tmp/kelvado-UID/control without a runtime folder).
// The folder is the user's own, mode 0700, and never a link; the socket is mode 0600.
std::string ControlSocketPath();

struct ControlSocket {
  UniqueFd fd;
  std::string error;  // why there is none, for the operator
};

// The keyer's listening socket, non-blocking: the folder made or checked, a socket left by
// an earlier run removed. The caller holds the single-instance lock, so no other keyer
// listens there.
ControlSocket ListenOnControlSocket();

// A connection to the running keyer, blocking. `error` says plainly when no keyer runs.
ControlSocket ConnectToControlSocket();

// Whether the process at the other end of `fd` runs under this account.
bool PeerIsThisUser(int fd);

}  // namespace kelvado

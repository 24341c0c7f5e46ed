/*
 * Creates and reaches the keyer's control endpoint, a Unix stream socket in a per-user folder. The
 * listening side makes the folder if needed, tightens it to 0700 and removes a stale socket of its
 * own; it then binds, sets the socket to 0600 and listens. The connecting side only checks the
 * folder, never changing it, and turns a missing or unanswered socket into a plain not-running
 * message. Every failure comes back as an empty descriptor with a text for the operator, not as an
 * exception.
 */
#include "ipc/control_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kelvado {

namespace {

constexpr char kSocketName[] = "control";

std::string ControlFolder() {
  // The runtime folder is used only when its path is absolute. Otherwise, an effective uid of 1000
  // gives "/tmp/kelvado-1000".
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/kelvado";
  return "/tmp/kelvado-" + std::to_string(geteuid());
}

std::string SystemError(const std::string& what) {
  // Must be called before anything else can change errno.
  return what + ": " + std::strerror(errno);
}

// The folder is ours and private, or the reason it cannot be trusted. A link, another
// owner's folder or one others may enter could let another account stand in for the keyer.
std::string CheckFolder(const std::string& folder, bool make_private) {
  // lstat reports a link rather than following it. A mode of 0755 leaves 055 in the low bits and
  // is refused, or changed to 0700 when make_private is set. An empty result means the folder
  // passed.
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return SystemError(folder);
  if (S_ISLNK(info.st_mode)) return folder + " is a link; remove it";
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder; remove it";
  if (info.st_uid != geteuid()) return folder + " belongs to another user; remove it";
  if ((info.st_mode & 077) != 0) {
    if (!make_private) return folder + " is open to other users";
    if (chmod(folder.c_str(), 0700) != 0) return SystemError(folder);
  }
  return {};
}

bool Fits(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating null in sun_path, so a path exactly as long as
  // sun_path is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::string ControlSocketPath() {
  return ControlFolder() + "/" + kSocketName;
}

ControlSocket ListenOnControlSocket() {
  const std::string folder = ControlFolder();
  const std::string path = ControlSocketPath();
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {{}, SystemError(folder)};
  if (std::string error = CheckFolder(folder, true); !error.empty()) return {{}, error};

  struct stat info {};
  // bind fails on a name that already exists, so a socket of this user left by an earlier run is
  // unlinked. Anything else at that name is left for the operator to remove.
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid())
      return {{}, path + " is not the keyer's socket; remove it"};
    unlink(path.c_str());
  }
  sockaddr_un address;
  if (!Fits(path, address)) return {{}, path + " is too long for a socket"};
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return {{}, SystemError("socket")};
  // The private folder keeps others out until the mode is set.
  if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return {{}, SystemError(path)};
  if (chmod(path.c_str(), 0600) != 0 || listen(fd.get(), 16) != 0) {
    // The text is taken before unlink, because unlink may change errno.
    const std::string error = SystemError(path);
    unlink(path.c_str());
    return {{}, error};
  }
  return {std::move(fd), {}};
}

ControlSocket ConnectToControlSocket() {
  const std::string path = ControlSocketPath();
  const std::string not_running = "the keyer is not running (no " + path + ")";
  const std::string folder = ControlFolder();
  struct stat info {};
  // Any failure to see the folder, not only its absence, reads as no keyer running.
  if (lstat(folder.c_str(), &info) != 0) return {{}, not_running};
  if (std::string error = CheckFolder(folder, false); !error.empty()) return {{}, error};
  sockaddr_un address;
  if (!Fits(path, address)) return {{}, path + " is too long for a socket"};
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return {{}, SystemError("socket")};
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // ENOENT means there is no socket file. ECONNREFUSED means a socket file exists but nobody
    // listens on it, as after a crash.
    if (errno == ENOENT || errno == ECONNREFUSED) return {{}, not_running};
    return {{}, SystemError(path)};
  }
  return {std::move(fd), {}};
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // SO_PEERCRED gives the peer's credentials as they were at connect time.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace kelvado

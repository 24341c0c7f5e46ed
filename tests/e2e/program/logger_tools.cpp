/*
 * Test helpers for reaching the keyer as outside clients do. LoggerCommand runs a child and has a
 * helper thread block in waitid with WNOWAIT, which stamps the exit time as soon as the child
 * ends. The zombie is left for ChildProcess to reap in wait(). RawConnection wraps a connected
 * Unix or loopback TCP socket and buffers received bytes in pending_, so receiveLines() hands out
 * whole lines across calls. FreeTcpPort() asks the kernel for an unused loopback port.
 */
#include "program/logger_tools.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "support/polling.h"

namespace kelvado::e2e {

LoggerCommand::LoggerCommand(const std::vector<std::string>& argv, const ChildOptions& options)
    : child_(std::make_unique<ChildProcess>(argv, options)) {
  // Waits without reaping, so that the child stays the ChildProcess's to reap.
  stamper_ = std::thread([this, pid = child_->pid()] {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0) {
      ended_at_ = Clock::now();
    }
    // ended_ is set even when waitid fails, so wait() does not hang; ended_at_ then keeps its
    // default. The atomic store follows the time stamp, so a caller that saw ended_ also sees the
    // stamp.
    ended_ = true;
  });
}

LoggerCommand::~LoggerCommand() {
  // child_ is reset before join(), and the thread returns only once its waitid() has returned.
  child_.reset();
  stamper_.join();
}

std::optional<int> LoggerCommand::wait(std::chrono::milliseconds timeout) {
  if (!WaitUntil([this] { return ended_.load(); }, timeout)) return std::nullopt;
  // The stamper saw the exit without reaping, so ChildProcess still owns the status it collects
  // here.
  return child_->waitForExit(std::chrono::seconds(5));
}

RawConnection RawConnection::Unix(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zero-filled address plus the size minus one keeps sun_path terminated even when a long
  // path is cut.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error("cannot connect to " + path);
  }
  return RawConnection(fd);
}

RawConnection RawConnection::Tcp(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
  return RawConnection(fd);
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(other.fd_), pending_(std::move(other.pending_)) {
  other.fd_ = -1;
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

void RawConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. Partial sends loop
    // on the rest.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("the other end stopped reading");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string RawConnection::receiveLines(size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const auto lines = [this] { return std::count(pending_.begin(), pending_.end(), '\n'); };
  // Reads until pending_ holds count newlines or the deadline passes; each poll waits only the
  // time left, clamped at zero.
  while (static_cast<size_t>(lines()) < count && Clock::now() < deadline) {
    pollfd readable{fd_, POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (poll(&readable, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) break;
    char chunk[4096];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    // End of stream or a read error stops reading, and whatever is buffered is returned.
    if (n <= 0) break;
    pending_.append(chunk, static_cast<size_t>(n));
  }
  // Up to the end of the `count`th line; what came after it waits for the next call.
  size_t end = 0;
  // With pending_ "a\nb\nc" and count 2, end becomes 4, so "a\nb\n" is returned and "c" stays.
  // With count 4, the missing newline makes end the whole buffer.
  for (size_t line = 0; line < count; ++line) {
    const size_t newline = pending_.find('\n', end);
    if (newline == std::string::npos) {
      end = pending_.size();
      break;
    }
    end = newline + 1;
  }
  std::string received = pending_.substr(0, end);
  pending_.erase(0, end);
  return received;
}

bool RawConnection::closedByPeer(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    pollfd readable{fd_, POLLIN, 0};
    // Polls in 50 ms slices so the deadline is rechecked; any data that arrives is read and thrown
    // away.
    if (poll(&readable, 1, 50) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    // A zero from read is an orderly close, and an error such as a reset also counts as closed.
    if (n <= 0) return true;
  }
  return false;
}

void RawConnection::drop() {
  // An abortive close: the peer sees the connection reset, as when a program is killed.
  linger abort{1, 0};
  // Linger on with zero time makes close() send a reset instead of the usual shutdown.
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(fd_);
  fd_ = -1;
}

int FreeTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Binding to port zero lets the kernel choose, and getsockname reads the choice back. The socket
  // closes at once, so the port is free only at that moment.
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace kelvado::e2e

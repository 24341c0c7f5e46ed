/*
 * Finds out whether something listens at a host and port within one time bound. It resolves the
 * name, then tries each address in turn with a non-blocking connect, all against the same
 * deadline, and keeps the first connection that succeeds. The result tells apart a name that does
 * not resolve, addresses that refuse, and addresses that stay silent until the deadline.
 */
#include "devices/tcp_endpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

namespace kelvado {

namespace {

using Clock = std::chrono::steady_clock;

// Numeric host and port, with an IPv6 host in brackets, e.g. "[::1]:4532"; empty when getnameinfo
// fails.
std::string NumericAddress(const sockaddr* address, socklen_t length) {
  char host[NI_MAXHOST], port[NI_MAXSERV];
  if (getnameinfo(address, length, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return {};
  const std::string text(host);
  return (address->sa_family == AF_INET6 ? "[" + text + "]" : text) + ":" + port;
}

// Connects without blocking and waits until `deadline` for the outcome; `fd` keeps the
// connection.
TcpReach::Result Connect(const addrinfo& address, Clock::time_point deadline, UniqueFd& fd) {
  // A socket that cannot be created counts as NotListening, so the next address is tried.
  fd = UniqueFd(socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return TcpReach::NotListening;
  if (connect(fd.get(), address.ai_addr, address.ai_addrlen) == 0) return TcpReach::Listening;
  if (errno != EINPROGRESS) return TcpReach::NotListening;
  pollfd wait{fd.get(), POLLOUT, 0};
  // Rounded down to whole milliseconds; with no time left the connect counts as unanswered without
  // polling, and a poll error or timeout counts the same.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1)
    return TcpReach::NoAnswer;
  int error = 0;
  socklen_t size = sizeof error;
  // Once the socket is writable, SO_ERROR holds the outcome of the pending connect.
  getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size);
  return error == 0 ? TcpReach::Listening : TcpReach::NotListening;
}

}  // namespace

TcpReach ReachWithin(const TcpEndpoint& endpoint, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(endpoint.host.c_str(), std::to_string(endpoint.port).c_str(), &hints, &found) !=
      0)
    return {TcpReach::Unresolved, {}, {}};
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
  TcpReach reach;
  // Every address shares the one deadline, so a silent first address can use up the time of the
  // ones after it.
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    UniqueFd connection;
    const TcpReach::Result reached = Connect(*address, deadline, connection);
    if (reached == TcpReach::Listening) {
      reach.result = reached;
      reach.address = NumericAddress(address->ai_addr, address->ai_addrlen);
      reach.connection = std::move(connection);
      return reach;
    }
    // NoAnswer is kept once seen, and a later refusal does not overwrite it; the result stays
    // NotListening only when every address refused.
    if (reached == TcpReach::NoAnswer) reach.result = reached;
  }
  return reach;
}

}  // namespace kelvado

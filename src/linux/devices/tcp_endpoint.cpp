#include "devices/tcp_endpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

#include "common/integer_text.h"

namespace kelvado {

namespace {

using Clock = std::chrono::steady_clock;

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
  fd = UniqueFd(socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return TcpReach::NotListening;
  if (connect(fd.get(), address.ai_addr, address.ai_addrlen) == 0) return TcpReach::Listening;
  if (errno != EINPROGRESS) return TcpReach::NotListening;
  pollfd wait{fd.get(), POLLOUT, 0};
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1)
    return TcpReach::NoAnswer;
  int error = 0;
  socklen_t size = sizeof error;
  getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size);
  return error == 0 ? TcpReach::Listening : TcpReach::NotListening;
}

}  // namespace

std::optional<TcpEndpoint> ParseTcpEndpoint(const std::string& text, int default_port) {
  std::string host = text;
  std::string port;
  if (text.starts_with("[")) {
    const size_t close = text.find(']');
    if (close == std::string::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    const std::string rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(":")) return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
  } else if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
    if (text.find(':') != colon) return std::nullopt;  // a bare v6 address needs brackets
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  if (port.empty()) return TcpEndpoint{host, default_port};
  if (port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::optional<int32_t> number = ParseInteger(port);
  if (!number || *number < 1 || *number > 65535) return std::nullopt;
  return TcpEndpoint{host, *number};
}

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
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    UniqueFd connection;
    const TcpReach::Result reached = Connect(*address, deadline, connection);
    if (reached == TcpReach::Listening) {
      reach.result = reached;
      reach.address = NumericAddress(address->ai_addr, address->ai_addrlen);
      reach.connection = std::move(connection);
      return reach;
    }
    if (reached == TcpReach::NoAnswer) reach.result = reached;
  }
  return reach;
}

}  // namespace kelvado

#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "common/network_address.h"
#include "devices/unique_fd.h"

namespace kelvado {

// A host and port as an operator types them (see ParseNetworkAddress).
using TcpEndpoint = NetworkAddress;
inline std::optional<TcpEndpoint> ParseTcpEndpoint(const std::string& text, int default_port) {
  return ParseNetworkAddress(text, default_port);
}

// Whether something listens at `endpoint`, found out within `limit` (a library that connects
// would wait for minutes on a host that drops the packets).
struct TcpReach {
  enum Result { Listening, Unresolved, NotListening, NoAnswer } result = NotListening;
  std::string address;  // when Listening: the numeric "address:port" that answered
  UniqueFd connection;  // when Listening: the connection made to find out
};
TcpReach ReachWithin(const TcpEndpoint& endpoint, std::chrono::milliseconds limit);

}  // namespace kelvado

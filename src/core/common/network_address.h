#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvado {

// A TCP host and port as an operator types them: "host:port", "[v6 address]:port", a bare
// host (for `default_port`) or a bare port (on the loopback address).
struct NetworkAddress {
  std::string host;
  int port = 0;
  bool operator==(const NetworkAddress&) const = default;
};
inline constexpr char kLoopbackHost[] = "127.0.0.1";

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text, int default_port);

// Whether `host` is written as an IPv4 or IPv6 address rather than a name.
bool NumericHost(std::string_view host);

}  // namespace kelvado

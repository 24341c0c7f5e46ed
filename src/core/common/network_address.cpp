/*
 * Parses an operator's host-and-port text into a NetworkAddress and tells numeric hosts from
 * names. Brackets mark an IPv6 host, all digits a port on the loopback host, and one colon a host
 * and port; the host is then checked for its characters and the port for range.
 */
#include "common/network_address.h"

#include <algorithm>

#include "common/integer_text.h"

namespace kelvado {

namespace {

bool Digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

bool Ipv4(std::string_view host) {
  int parts = 0;
  while (true) {
    const size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    // Each dot-separated part is one to three digits worth at most 255, and a part ParseInteger
    // cannot read counts as 256; "1.2.3" has three parts and fails, as does "1..2.3".
    if (!Digits(part) || part.size() > 3 || ParseInteger(part).value_or(256) > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    host = host.substr(dot + 1);
  }
  return parts == 4;
}

bool Ipv6(std::string_view host) {
  return host.find(':') != std::string_view::npos &&
         std::all_of(host.begin(), host.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                  c == ':' || c == '.';
         });
}

}  // namespace

bool NumericHost(std::string_view host) {
  return Ipv4(host) || Ipv6(host);
}

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text, int default_port) {
  text = TrimBlanks(text);
  std::string_view host = text, port;
  bool bracketed = false;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    // Only nothing or a colon with a port may follow the bracket: "[::1]" takes the default port,
    // while "[::1]:" is refused.
    if (!rest.empty() && (!rest.starts_with(':') || rest.size() == 1)) return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
    bracketed = true;
  } else if (Digits(text)) {
    // All digits, as in "7362", is port 7362 on the loopback host.
    host = kLoopbackHost;
    port = text;
  } else if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    // A bare IPv6 address would be ambiguous: it needs its brackets.
    if (text.find(':', colon + 1) != std::string_view::npos || colon + 1 == text.size())
      return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  const bool host_ok = bracketed
                           ? Ipv6(host)
                           : !host.empty() && std::all_of(host.begin(), host.end(), HostCharacter);
  if (!host_ok) return std::nullopt;
  int number = default_port;
  if (!port.empty()) {
    // Five digits keep the number at most 99999 before the range check, which then refuses "0" and
    // "70000".
    if (!Digits(port) || port.size() > 5) return std::nullopt;
    number = *ParseInteger(port);
  }
  if (number < 1 || number > 65535) return std::nullopt;
  return NetworkAddress{std::string(host), number};
}

}  // namespace kelvado

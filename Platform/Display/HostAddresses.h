#pragma once
// Which addresses reach this machine: whether a listen address stays on the
// machine itself, and the addresses a phone on the network may use.

#include <string>
#include <vector>

namespace display {

// An IPv4 or IPv6 address in text form.
bool isIpAddress(const std::string& text);

// 127.0.0.0/8, ::1 and ::ffff:127.x.y.z. The wildcards (0.0.0.0, ::) are
// not: they listen on every interface.
bool isLoopbackAddress(const std::string& address);

// The addresses a phone would open for this listen address: the address
// itself, or, for a wildcard, the machine's up, non-loopback addresses of
// that family (IPv4 for 0.0.0.0, IPv6 without link-local ones for ::),
// in the order the system lists them.
std::vector<std::string> reachableAddresses(const std::string& listenAddress);

// The host a printed address names: the first of the reachable addresses,
// or empty when there is none (the address then names the listen address).
std::string shownHost(const std::string& listenAddress);

}  // namespace display

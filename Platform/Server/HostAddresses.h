#pragma once
// Which addresses and names reach this machine: whether a listen address
// stays on the machine itself, the addresses a phone on the network may
// use, and the names a certificate for the machine vouches for.

#include <string>
#include <vector>

namespace server {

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

// Every address a listener on `listenAddress` answers on: the address
// itself, or, for a wildcard, every up address of the machine, loopback
// included (IPv4 for 0.0.0.0; IPv4 and IPv6 for ::, which takes both), in
// the order the system lists them. Link-local IPv6 addresses are left out:
// the browser's address cannot carry their zone.
std::vector<std::string> listenedAddresses(const std::string& listenAddress);

// A name DNS can carry: dot-separated labels of letters, digits and
// hyphens (none first or last), 63 bytes a label and 253 in all.
bool isHostName(const std::string& text);

// The names the machine goes by: its host name, the fully qualified name
// the resolver gives for it when that is another, and the multicast DNS
// name (the host name's first label and ".local"); lowercase, each a host
// name. `canonicalName` may be empty.
std::vector<std::string> machineNamesFrom(const std::string& hostName, const std::string& canonicalName);

// machineNamesFrom() for this machine: gethostname(2) and the resolver's
// canonical name for it (which may ask DNS, so this may take a moment).
std::vector<std::string> machineNames();

// The host a printed address names: the first of the reachable addresses,
// or empty when there is none (the address then names the listen address).
std::string shownHost(const std::string& listenAddress);

}  // namespace server

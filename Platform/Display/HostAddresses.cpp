/*
 * Tests address text with inet_pton and turns a listen address into the addresses other devices
 * can open. A wildcard picks an address family and starts a walk over the system's interfaces;
 * other text comes back unchanged as the sole entry, without being parsed. shownHost takes the
 * front of that list. No state is kept, so each wildcard call reads the interfaces anew.
 */
#include "Platform/Display/HostAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>

namespace display {

bool isIpAddress(const std::string& text)
{
    // The 16 bytes of an in6_addr also have room for the 4 that AF_INET writes.
    in6_addr any{};
    return ::inet_pton(AF_INET, text.c_str(), &any) == 1 || ::inet_pton(AF_INET6, text.c_str(), &any) == 1;
}

bool isLoopbackAddress(const std::string& address)
{
    in_addr v4{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

std::vector<std::string> reachableAddresses(const std::string& listenAddress)
{
    const int family = listenAddress == "0.0.0.0" ? AF_INET : listenAddress == "::" ? AF_INET6 : AF_UNSPEC;
    if (family == AF_UNSPEC)
        return {listenAddress};
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the null test comes before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != family || !(entry->ifa_flags & IFF_UP) ||
            (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        std::array<char, INET6_ADDRSTRLEN> text{};
        const void* raw = nullptr;
        if (family == AF_INET) {
            raw = &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        } else {
            const auto* v6 = &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
            // A link-local address needs a zone the browser's address cannot carry.
            if (IN6_IS_ADDR_LINKLOCAL(v6))
                continue;
            raw = v6;
        }
        // An address found on two interfaces is kept once, at its first place.
        if (::inet_ntop(family, raw, text.data(), text.size()) && std::find(found.begin(), found.end(), text.data()) == found.end())
            found.emplace_back(text.data());
    }
    ::freeifaddrs(list);
    return found;
}

std::string shownHost(const std::string& listenAddress)
{
    auto reachable = reachableAddresses(listenAddress);
    return reachable.empty() ? std::string() : reachable.front();
}

}  // namespace display

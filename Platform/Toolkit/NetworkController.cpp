/*
 * Answers connection questions by calling the lister anew each time and testing the interfaces it
 * returns, so no result is cached between calls. The default lister asks the system and merges its
 * entries into one record per interface name; a replaced lister feeds the same tests.
 */
#include "Platform/Toolkit/NetworkController.h"

#include "Platform/Toolkit/Context.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ifaddrs.h>
#include <map>
#include <net/if.h>
#include <sys/socket.h>

namespace toolkit {

namespace {
bool isActive(const NetworkInterface& interface)
{
    // An interface that is up but has no IPv4 or IPv6 address does not count, nor does loopback,
    // which would otherwise make a machine without a network look connected.
    return interface.up && interface.running && !interface.loopback && interface.hasAddress;
}
} // namespace

NetworkController::NetworkController() : NetworkController(&NetworkController::machineInterfaces) {}

NetworkController::NetworkController(InterfaceLister lister) : m_lister(std::move(lister)) {}

NetworkController& NetworkController::shared()
{
    return Context::current().networkController();
}

bool NetworkController::isCellularName(const std::string& name)
{
    constexpr std::array<const char*, 4> prefixes{"ppp", "wwan", "rmnet", "pdp_ip"};
    // Searching backwards from position 0 can match only at the start: "ppp0" passes, "xppp0" does
    // not.
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const char* prefix) { return name.rfind(prefix, 0) == 0; });
}

bool NetworkController::isNetworkUp() const
{
    const auto interfaces = m_lister();
    return std::any_of(interfaces.begin(), interfaces.end(), isActive);
}

bool NetworkController::isEdgeUp() const
{
    const auto interfaces = m_lister();
    return std::any_of(interfaces.begin(), interfaces.end(),
                       [](const NetworkInterface& i) { return isActive(i) && isCellularName(i.name); });
}

bool NetworkController::bringUpEdge() const
{
    const auto interfaces = m_lister();
    // Unlike isEdgeUp(), this accepts a cellular interface that is down or has no address.
    return std::any_of(interfaces.begin(), interfaces.end(),
                       [](const NetworkInterface& i) { return isCellularName(i.name); });
}

std::vector<NetworkInterface> NetworkController::machineInterfaces()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        std::perror("toolkit: getifaddrs");
        // On failure the list is empty, so every question is answered with false.
        return {};
    }
    // getifaddrs lists an interface once per address family.
    std::map<std::string, NetworkInterface> byName;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        NetworkInterface& interface = byName[entry->ifa_name];
        interface.name = entry->ifa_name;
        // Flags are or-ed together, so a later entry for the same name cannot undo what an earlier
        // one set.
        interface.up = interface.up || (entry->ifa_flags & IFF_UP);
        interface.running = interface.running || (entry->ifa_flags & IFF_RUNNING);
        interface.loopback = interface.loopback || (entry->ifa_flags & IFF_LOOPBACK);
        // ifa_addr may be null for an interface without an address.
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        interface.hasAddress = interface.hasAddress || family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    std::vector<NetworkInterface> interfaces;
    for (auto& [name, interface] : byName)
        interfaces.push_back(std::move(interface));
    return interfaces;
}

} // namespace toolkit

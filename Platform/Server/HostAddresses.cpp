#include "Platform/Server/HostAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <string_view>

namespace server {

bool isIpAddress(const std::string& text)
{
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

namespace {

enum class Loopback { Left, Included };

// The machine's up addresses of the families asked for, without repeats.
std::vector<std::string> interfaceAddresses(bool ipv4, bool ipv6, Loopback loopback)
{
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) ||
            (loopback == Loopback::Left && (entry->ifa_flags & IFF_LOOPBACK)))
            continue;
        const int family = entry->ifa_addr->sa_family;
        std::array<char, INET6_ADDRSTRLEN> text{};
        const void* raw = nullptr;
        if (family == AF_INET && ipv4) {
            raw = &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        } else if (family == AF_INET6 && ipv6) {
            const auto* v6 = &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
            // A link-local address needs a zone the browser's address cannot carry.
            if (IN6_IS_ADDR_LINKLOCAL(v6))
                continue;
            raw = v6;
        } else {
            continue;
        }
        if (::inet_ntop(family, raw, text.data(), text.size()) && std::find(found.begin(), found.end(), text.data()) == found.end())
            found.emplace_back(text.data());
    }
    ::freeifaddrs(list);
    return found;
}

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> reachableAddresses(const std::string& listenAddress)
{
    if (listenAddress == "0.0.0.0")
        return interfaceAddresses(true, false, Loopback::Left);
    if (listenAddress == "::")
        return interfaceAddresses(false, true, Loopback::Left);
    return {listenAddress};
}

std::vector<std::string> listenedAddresses(const std::string& listenAddress)
{
    if (listenAddress == "0.0.0.0")
        return interfaceAddresses(true, false, Loopback::Included);
    if (listenAddress == "::")
        return interfaceAddresses(true, true, Loopback::Included);
    return {listenAddress};
}

bool isHostName(const std::string& text)
{
    if (text.empty() || text.size() > 253)
        return false;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        const std::string_view label = std::string_view(text).substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            !std::all_of(label.begin(), label.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
            return false;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

std::vector<std::string> machineNamesFrom(const std::string& hostName, const std::string& canonicalName)
{
    std::vector<std::string> names;
    const auto add = [&](std::string name) {
        name = lowercase(std::move(name));
        // "localhost" names every machine, so it vouches for none.
        if (isHostName(name) && name != "localhost" && !name.starts_with("localhost.") &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    add(hostName);
    if (canonicalName.find('.') != std::string::npos)
        add(canonicalName);
    const std::string firstLabel = hostName.substr(0, hostName.find('.'));
    if (!firstLabel.empty() && lowercase(firstLabel) != "localhost")
        add(firstLabel + ".local");
    return names;
}

std::vector<std::string> machineNames()
{
    char hostName[HOST_NAME_MAX + 1] = {};
    if (::gethostname(hostName, sizeof hostName - 1) != 0)
        return {};
    std::string canonical;
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(hostName, nullptr, &hints, &found) == 0) {
        if (found && found->ai_canonname)
            canonical = found->ai_canonname;
        ::freeaddrinfo(found);
    }
    return machineNamesFrom(hostName, canonical);
}

std::string shownHost(const std::string& listenAddress)
{
    auto reachable = reachableAddresses(listenAddress);
    return reachable.empty() ? std::string() : reachable.front();
}

}  // namespace server

// Whether a data connection is up, answered from the machine's network
// interfaces: any interface up with an address for the network, a cellular
// one (ppp, wwan, rmnet, pdp_ip) for the handheld's "edge" connection.
// Bringing the edge up only asks; nothing here dials.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasAddress = false; // IPv4 or IPv6
};

class NetworkController {
public:
    using InterfaceLister = std::function<std::vector<NetworkInterface>()>;

    // Reads the machine's interfaces (getifaddrs) on every question.
    NetworkController();
    // Answers from `lister` instead; for tests.
    explicit NetworkController(InterfaceLister lister);

    // The current context's controller, on the machine's interfaces.
    static NetworkController& shared();

    bool isNetworkUp() const;
    bool isEdgeUp() const;
    // Asks that the edge connection be kept up; remembered, nothing more.
    void keepEdgeUp() { m_keepEdgeUp = true; }
    bool keepsEdgeUp() const { return m_keepEdgeUp; }
    // True when there is a cellular interface to bring up.
    bool bringUpEdge() const;

    static std::vector<NetworkInterface> machineInterfaces();
    static bool isCellularName(const std::string& name);

private:
    InterfaceLister m_lister;
    bool m_keepEdgeUp = false;
};

} // namespace toolkit

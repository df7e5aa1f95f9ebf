/*
 * Gives a controller made-up interface lists through its callback and checks its three answers
 * against a table, so those cases need no network; a second test reads the real machine's
 * interfaces.
 */
#include "Platform/Toolkit/NetworkController.h"

#include <gtest/gtest.h>

using namespace toolkit;

TEST(NetworkController, AnswersFromTheInterfaces)
{
    struct Row {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        bool networkUp;
        bool edgeUp;
        bool canBringUpEdge;
    };
    const NetworkInterface loopback{"lo", true, true, true, true};
    const NetworkInterface wifi{"wlan0", true, true, false, true};
    // Down and without an address, yet bringUpEdge is expected to answer true for it: that the
    // interface is present is enough, while isEdgeUp stays false.
    const NetworkInterface cellDown{"ppp0", false, false, false, false};
    const NetworkInterface cellUp{"pdp_ip0", true, true, false, true};
    // The flags match those of wifi except the last, and that one alone must turn isNetworkUp from
    // true to false.
    const NetworkInterface noAddress{"eth0", true, true, false, false};
    const Row rows[] = {
        {"nothing", {}, false, false, false},
        {"loopback only", {loopback}, false, false, false},
        {"wifi", {loopback, wifi}, true, false, false},
        {"cell down", {cellDown}, false, false, true},
        {"cell up", {cellUp}, true, true, true},
        {"no address", {noAddress}, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NetworkController controller([&] { return row.interfaces; });
        EXPECT_EQ(controller.isNetworkUp(), row.networkUp);
        EXPECT_EQ(controller.isEdgeUp(), row.edgeUp);
        EXPECT_EQ(controller.bringUpEdge(), row.canBringUpEdge);
    }
}

TEST(NetworkController, ReadsTheMachinesInterfaces)
{
    const auto interfaces = NetworkController::machineInterfaces();
    // Every Linux machine has a loopback interface.
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterface& i) { return i.loopback; }));
}

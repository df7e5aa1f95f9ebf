#include "Platform/Server/HostAddresses.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace server {
namespace {

bool holds(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(HostAddresses, MachineNamesAreTheHostNameItsFullNameAndItsLocalName)
{
    struct Row {
        const char* hostName;
        const char* canonical;
        std::vector<std::string> names;
    } rows[] = {
        {"mybox", "", {"mybox", "mybox.local"}},
        {"MyBox", "mybox.example.net", {"mybox", "mybox.example.net", "mybox.local"}},
        {"mybox", "mybox", {"mybox", "mybox.local"}},
        {"web-1.example.net", "web-1.example.net", {"web-1.example.net", "web-1.local"}},
        // The resolver's answer for a name it does not know is the name.
        {"mybox", "localhost", {"mybox", "mybox.local"}},
        {"localhost", "localhost.localdomain", {}},
        {"bad_name", "", {}},
        {"", "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hostName);
        EXPECT_EQ(machineNamesFrom(row.hostName, row.canonical), row.names);
    }
}

TEST(HostAddresses, HostNamesAreWhatDnsCanCarry)
{
    for (const char* good : {"a", "web-1", "web-1.example.net", "xn--bcher-kva.example", "0day.example"})
        EXPECT_TRUE(isHostName(good)) << good;
    for (const char* bad : {"", ".", "a..b", "-a", "a-", "a.-b", "a_b", "a b", "a,b", "a:1", "a.", "caf\xC3\xA9"})
        EXPECT_FALSE(isHostName(bad)) << bad;
    EXPECT_TRUE(isHostName(std::string(63, 'a')));
    EXPECT_FALSE(isHostName(std::string(64, 'a')));
}

// A wildcard answers on every address of the machine, loopback too; "::"
// takes IPv4 connections as well, so its list holds both families.
TEST(HostAddresses, AListenerAnswersOnItsAddressOrEveryAddressOfItsFamilies)
{
    EXPECT_EQ(listenedAddresses("192.0.2.2"), std::vector<std::string>{"192.0.2.2"});
    const auto v4 = listenedAddresses("0.0.0.0");
    EXPECT_TRUE(holds(v4, "127.0.0.1"));
    EXPECT_TRUE(std::none_of(v4.begin(), v4.end(), [](const std::string& a) { return a.find(':') != std::string::npos; }));
    const auto both = listenedAddresses("::");
    for (const auto& address : v4)
        EXPECT_TRUE(holds(both, address)) << address;
    EXPECT_TRUE(std::none_of(both.begin(), both.end(), [](const std::string& a) { return a.starts_with("fe80:"); }));
    // What a phone is shown leaves loopback out.
    EXPECT_FALSE(holds(reachableAddresses("0.0.0.0"), "127.0.0.1"));
}

}  // namespace
}  // namespace server

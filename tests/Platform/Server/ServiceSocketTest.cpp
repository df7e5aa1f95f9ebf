// The socket a service manager hands over: which descriptor the variables
// name, and what is taken as the screen's listening socket.
#include "Platform/Server/ServiceSocket.h"

#include <gtest/gtest.h>

#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {
namespace {

TEST(ServiceSocket, TheVariablesNameTheScreensDescriptorForThisProcessOnly)
{
    constexpr pid_t self = 4242;
    struct Row {
        const char *pid, *fds, *names;
        std::optional<int> descriptor;
        bool error;
    } rows[] = {
        {nullptr, nullptr, nullptr, std::nullopt, false},  // started by hand
        {"4241", "1", nullptr, std::nullopt, false},       // meant for the process that started this one
        {"4242", "1", nullptr, 3, false},
        {"4242", "1", "whatever", 3, false},
        {"4242", "2", "metrics:screen", 4, false},
        {"4242", "3", "screen:metrics:other", 3, false},
        {"4242", "2", "metrics:other", std::nullopt, true},
        {"4242", "2", nullptr, std::nullopt, true},
        {"4242", "0", nullptr, std::nullopt, true},
        {"4242", "x", nullptr, std::nullopt, true},
        {"4242x", "1", nullptr, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.pid ? row.pid : "-") + " " + (row.fds ? row.fds : "-") + " " + (row.names ? row.names : "-"));
        const auto handed = handedDescriptor(row.pid, row.fds, row.names, self);
        ASSERT_EQ(!handed, row.error);
        if (handed) {
            EXPECT_EQ(*handed, row.descriptor);
        }
    }
}

TEST(ServiceSocket, OnlyAListeningTcpSocketIsTakenWithItsAddress)
{
    const int listening = loopbackListener();
    ASSERT_GE(listening, 0);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto taken = listeningSocket(listening);
    ASSERT_TRUE(taken) << taken.error().text;
    EXPECT_EQ(taken->address, "127.0.0.1");
    EXPECT_EQ(taken->port, ntohs(address.sin_port));
    EXPECT_EQ(taken->descriptor, listening);

    const int unbound = ::socket(AF_INET, SOCK_STREAM, 0);
    const int datagram = ::socket(AF_INET, SOCK_DGRAM, 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    for (int refused : {unbound, datagram, pipeEnds[0], 9999}) {
        SCOPED_TRACE(refused);
        const auto result = listeningSocket(refused);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().text.find("the socket the service manager handed over"), std::string::npos);
    }
    for (int descriptor : {listening, unbound, datagram, pipeEnds[0], pipeEnds[1]})
        ::close(descriptor);
}

TEST(ServiceSocket, AddressesCompareAsAddressesNotTexts)
{
    EXPECT_TRUE(sameAddress("127.0.0.1", "127.0.0.1"));
    EXPECT_TRUE(sameAddress("::", "0:0::0"));
    EXPECT_TRUE(sameAddress("::1", "0:0:0:0:0:0:0:1"));
    EXPECT_FALSE(sameAddress("127.0.0.1", "0.0.0.0"));
    EXPECT_FALSE(sameAddress("0.0.0.0", "::"));
    EXPECT_FALSE(sameAddress("localhost", "localhost"));
}

}  // namespace
}  // namespace server

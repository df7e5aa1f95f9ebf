/*
 * Sends datagrams to a local Collector and checks what arrives, what the counters hold and how
 * failures are reported. A bad address, port or mode leaves an object with an error text that
 * sends nothing, a failed send returns -1, and a null buffer or zero length ends the process. The
 * Collector is created before the stack in each test because its port is the destination.
 */
#include "SysLib/util/UdpStack.h"

#include "CallRecorder.h"
#include "Collector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

TEST(UdpStack, TransmitSendsOneDatagramAndCounts)
{
    Collector collector;
    UdpStack stack("127.0.0.1", collector.port());
    ASSERT_EQ(stack.getMode(), UDP_MODE_SEND) << stack.getErrorText();
    EXPECT_TRUE(stack.getErrorText().isEmpty());
    EXPECT_TRUE(stack.isWriteReady(0));

    EXPECT_EQ(stack.transmit("hello", 5, -1), 5);
    EXPECT_EQ(collector.receive(), "hello");
    // The zero byte shows that the given length decides, not a string end. The totals below are 5
    // + 4 = 9 bytes in 2 packets.
    EXPECT_EQ(stack.transmit("ab\0c", 4, 1000), 4);
    EXPECT_EQ(collector.receive(), std::string("ab\0c", 4));
    EXPECT_EQ(stack.getBytesSent(), 9);
    EXPECT_EQ(stack.getPacketsSent(), 2);
}

TEST(UdpStack, ModesThatDoNotSend)
{
    Collector collector;
    struct Row {
        const char* what;
        StringData host;
        int port;
        int mode;
        bool hasError;
    };
    // Receive-only and closed are valid choices and leave no error text, yet transmit returns 0
    // for them just as for the rejected settings.
    const Row rows[] = {
        {"receive only", "127.0.0.1", collector.port(), UDP_MODE_RECVONLY, false},
        {"closed on request", "127.0.0.1", collector.port(), UDP_MODE_CLOSED, false},
        {"unknown mode", "127.0.0.1", collector.port(), 7, true},
        {"port out of range", "127.0.0.1", 70000, UDP_MODE_SEND, true},
        {"port zero", "127.0.0.1", 0, UDP_MODE_SEND, true},
        {"malformed address", "127.0.0.1.5", collector.port(), UDP_MODE_SEND, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UdpStack stack(row.host, row.port, row.mode);
        EXPECT_EQ(stack.getErrorText().isEmpty(), !row.hasError) << stack.getErrorText();
        EXPECT_EQ(stack.transmit("x", 1, 0), 0);
        EXPECT_EQ(stack.getBytesSent(), 0);
        EXPECT_EQ(stack.getPacketsSent(), 0);
    }
}

// The wait is given to select as whole seconds and the rest in
// microseconds; a negative time-out waits without limit.
TEST(UdpStack, WriteReadyWaitsTheTimeOutInSecondsAndMicroseconds)
{
    Collector collector;
    UdpStack stack("127.0.0.1", collector.port());
    struct Row {
        int timeoutMs;
        std::optional<std::pair<long, long>> wait; // seconds, microseconds
    };
    const Row rows[] = {{1500, {{1, 500000}}}, {999, {{0, 999000}}}, {0, {{0, 0}}}, {2001, {{2, 1000}}}, {-1, std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.timeoutMs);
        // A new recorder for each row, so that entry 0 belongs to this call alone. For 2001 ms the
        // expected split is 2 seconds and 1000 microseconds.
        CallRecorder calls;
        EXPECT_TRUE(stack.isWriteReady(row.timeoutMs));
        ASSERT_EQ(calls.selectTimeouts().size(), 1u);
        const auto& timeout = calls.selectTimeouts()[0];
        ASSERT_EQ(timeout.has_value(), row.wait.has_value());
        if (timeout) {
            EXPECT_EQ(timeout->tv_sec, row.wait->first);
            EXPECT_EQ(timeout->tv_usec, row.wait->second);
        }
    }
}

// Once the peer is known to be gone (the kernel saw its port unreachable),
// a send fails and the counters only hold the sends that worked.
TEST(UdpStack, SendErrorReturnsMinusOne)
{
    Collector collector;
    UdpStack stack("127.0.0.1", collector.port());
    ASSERT_EQ(stack.getMode(), UDP_MODE_SEND);
    collector.closeSocket();
    int sent = 0;
    int result = 0;
    // The unreachable report comes back only after a datagram has gone out, so early sends may
    // still succeed. The loop allows ten attempts and counts the successes, which the counters
    // must match.
    for (int attempt = 0; attempt < 10 && result != -1; ++attempt) {
        result = stack.transmit("ping", 4, 1000);
        if (result > 0)
            ++sent;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(stack.getPacketsSent(), sent);
    EXPECT_EQ(stack.getBytesSent(), 4 * sent);
}

TEST(UdpStackDeathTest, BadArgumentsAreFatal)
{
    // This style runs the test binary afresh for the child process instead of continuing from a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Collector collector;
    UdpStack stack("127.0.0.1", collector.port());
    ASSERT_EQ(stack.getMode(), UDP_MODE_SEND);
    // The pattern covers the reported location and function as well as the condition, so changing
    // any of them breaks the test.
    EXPECT_DEATH(stack.transmit(nullptr, 4, 0), "SysLib/xCode/\\.\\./util/UdpStack:348: transmit: Assertion `buffer' failed\\.");
    EXPECT_DEATH(stack.transmit("x", 0, 0), "SysLib/xCode/\\.\\./util/UdpStack:349: transmit: Assertion `length > 0' failed\\.");
}

}  // namespace

/*
 * Tests the text cpLog writes, its priority threshold and on/off switch, its size limits, the UDP
 * framing, the stamp from cpLogStamp and the assertion in vCpLog. The fixture points cpLogFd at a
 * temporary stream with no hook set, so a test logs first and then reads the text back with
 * written(). A test that declares its own LogCapture gets the lines through the hook, and the
 * stream stays empty. The settings are process-wide globals, so each test starts from the values
 * the fixture's constructor sets.
 */
#include "SysLib/util/cpLog.h"

#include "Collector.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>


namespace {

// Matches the 18 characters of a stamp such as 01-02 03:04:05.006; the brackets around it are
// added by each pattern.
const std::string kStamp = R"(\d\d-\d\d \d\d:\d\d:\d\d\.\d\d\d)";

// Sends cpLog's output to a temporary stream; the logger globals come back
// through LogCapture, which the fixture also uses to switch logging on.
class CpLogTest : public ::testing::Test
{
protected:
    CpLogTest() : m_stream(std::tmpfile())
    {
        // m_capture is constructed before this body runs and has put its hook in place, so the
        // hook is cleared here to let lines reach the stream.
        mainLogFunc = nullptr;
        g_logPriority = 3;
        cpLogFd = m_stream;
    }
    ~CpLogTest() override
    {
        // Drops the sender a UDP test may have stored, so the next test starts without one.
        spClientSock.decrement();
        std::fclose(m_stream);
    }

    // Reads the whole stream from its start, so a second call returns the earlier text as well.
    // The read ends at the end of the file, where later log lines go on.
    std::string written()
    {
        std::fflush(m_stream);
        std::string text;
        std::rewind(m_stream);
        // c stays an int so that a 0xFF byte is not taken for EOF.
        for (int c = std::fgetc(m_stream); c != EOF; c = std::fgetc(m_stream))
            text += static_cast<char>(c);
        return text;
    }

    LogCapture m_capture;
    FILE* m_stream;
};

TEST_F(CpLogTest, StreamLine)
{
    cpLog(3, "Open ini file err");
    cpLog(3, "value %d of %s", 42, "x");
    // regex_match must cover the whole text, so this also shows that nothing else was written.
    EXPECT_TRUE(std::regex_match(written(), std::regex("\\[" + kStamp + "\\] ERR : Open ini file err\n"
                                                       "\\[" + kStamp + "\\] ERR : value 42 of x\n")))
        << written();
}

TEST_F(CpLogTest, SwitchedOffWritesNothing)
{
    g_bCpLogEnable = false;
    // This threshold would let every priority in the loop through, so only the switch can hold the
    // lines back.
    g_logPriority = LAST_PRIORITY;
    for (int pri = 0; pri <= LAST_PRIORITY; ++pri)
        cpLog(pri, "message");
    bConnServer = true;
    mainLogFunc = nullptr;
    EXPECT_EQ(written(), "");
}

TEST_F(CpLogTest, ThresholdSelectsPriorities)
{
    struct Row {
        int threshold;
        std::vector<int> written;
    };
    // The threshold is inclusive: 3 lets 0 to 3 through, 0 still lets 0 through, and -1 stops
    // everything.
    const Row rows[] = {
        {3, {0, 1, 2, 3}},
        {8, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {0, {0}},
        {-1, {}},
    };
    // Puts the hook back that the fixture's constructor cleared.
    LogCapture capture;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.threshold);
        g_logPriority = row.threshold;
        // Without this the lines of the previous row would be counted again.
        LogCapture::clear();
        for (int pri = 0; pri <= LAST_PRIORITY; ++pri)
            cpLog(pri, "m");
        EXPECT_EQ(LogCapture::priorities(), row.written);
        for (std::size_t i = 0; i < row.written.size(); ++i) {
            const std::string name = priNameShort[row.written[i]];
            // The bracketed stamp takes the first 20 characters; the next 7 are the four-character
            // name, two spaces and the message.
            EXPECT_EQ(LogCapture::lines()[i].substr(20, 7), name + "  m");
        }
    }
    EXPECT_EQ(written(), "");  // the hook replaces the stream
}

TEST_F(CpLogTest, HookGetsLineWithTwoSpaces)
{
    LogCapture capture;
    cpLog(2, "disk %s", "full");
    ASSERT_EQ(LogCapture::lines().size(), 1u);
    EXPECT_TRUE(std::regex_match(LogCapture::lines()[0], std::regex("\\[" + kStamp + "\\]CRIT  disk full")))
        << LogCapture::lines()[0];
    EXPECT_EQ(LogCapture::priorities()[0], 2);
    EXPECT_EQ(written(), "");
}

// The stream form has no limit; the hook's message is cut to 2047 bytes.
TEST_F(CpLogTest, LongMessages)
{
    const std::string longText(5000, 'z');
    cpLog(3, "%s", longText.c_str());
    EXPECT_NE(written().find(longText + "\n"), std::string::npos);

    LogCapture capture;
    cpLog(3, "%s", longText.c_str());
    ASSERT_EQ(LogCapture::lines().size(), 1u);
    const std::string& line = LogCapture::lines()[0];
    // 20 characters of stamp, 6 of padded name and spaces, and 2047 of message make 2073.
    EXPECT_EQ(line.size(), std::string("[01-02 03:04:05.006]ERR   ").size() + 2047);
    EXPECT_EQ(line.substr(line.size() - 2047), longText.substr(0, 2047));
}

// The datagram is the line's length as 4 big-endian bytes, then the line;
// the stream line is written as well.
TEST_F(CpLogTest, UdpDatagram)
{
    // Created before the sender, which needs its port.
    Collector collector;
    spClientSock = Sptr<UdpStack>(new UdpStack("127.0.0.1", collector.port()));
    ASSERT_EQ(spClientSock->getMode(), UDP_MODE_SEND);
    bConnServer = true;
    g_logPriority = 7;
    cpLog(7, "x");
    const std::string datagram = collector.receive();
    // 4 length bytes plus 26 for the line: 20 of stamp, 4 of name, a space and the x. 26 is the
    // 0x1A checked next.
    ASSERT_EQ(datagram.size(), 30u) << datagram;
    // The explicit length keeps the zero bytes, which would otherwise end the string.
    EXPECT_EQ(datagram.substr(0, 4), std::string("\0\0\0\x1A", 4));
    EXPECT_TRUE(std::regex_match(datagram.substr(4), std::regex("\\[" + kStamp + "\\]DBUG x"))) << datagram;
    EXPECT_TRUE(std::regex_match(written(), std::regex("\\[" + kStamp + "\\] DBUG: x\n"))) << written();
    EXPECT_EQ(spClientSock->getPacketsSent(), 1);
}

// A long message is cut so that the whole datagram fills exactly 2048 bytes.
TEST_F(CpLogTest, UdpDatagramIsBounded)
{
    Collector collector;
    spClientSock = Sptr<UdpStack>(new UdpStack("127.0.0.1", collector.port()));
    bConnServer = true;
    const std::string longText(5000, 'q');
    cpLog(3, "%s", longText.c_str());
    const std::string datagram = collector.receive();
    ASSERT_EQ(datagram.size(), 2048u);
    EXPECT_EQ(datagram.substr(0, 4), std::string("\0\0\x07\xFC", 4));  // 2044
    // The message runs to the last byte, with no newline or terminator after it.
    EXPECT_EQ(datagram.substr(datagram.size() - 10), std::string(10, 'q'));
}

// Without a sender nothing is sent and the local line is still written.
TEST_F(CpLogTest, UdpWithoutSenderStillWritesLocally)
{
    bConnServer = true;
    cpLog(3, "alone");
    EXPECT_NE(written().find("] ERR : alone\n"), std::string::npos);
}

TEST(CpLogStamp, FormatsLocalTime)
{
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const char* savedTz = std::getenv("TZ");
    const std::string saved = savedTz ? savedTz : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    const timeval moment{946782245, 6999};  // 2000-01-02 03:04:05.006999 UTC
    EXPECT_EQ(cpLogStamp(&moment), "01-02 03:04:05.006");
    // Microseconds are cut, not rounded, so 999999 stays in the same second as .999.
    const timeval lateInSecond{946782245, 999999};
    EXPECT_EQ(cpLogStamp(&lateInSecond), "01-02 03:04:05.999");
    if (savedTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(cpLogStamp(nullptr), ".000");  // unreadable clock: no date and time
}

// vCpLog takes a va_list, which only a variadic function can build, so this wrapper makes one.
void callVCpLog(int pri, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vCpLog(pri, "", 0, format, args);
    va_end(args);
}

TEST(CpLogDeathTest, PriorityOutOfRangeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int pri : {-1, LAST_PRIORITY + 1}) {
        SCOPED_TRACE(pri);
        // The statement runs in a child process, so the abort does not end the test run. The
        // pattern includes the assertion's position in its source, so moving it there means
        // changing this text too.
        EXPECT_DEATH(callVCpLog(pri, "x"),
                     "SysLib/xCode/\\.\\./util/cpLog:120: vCpLog: Assertion `pri >= 0 && pri <= LAST_PRIORITY' failed\\.");
    }
}

}  // namespace

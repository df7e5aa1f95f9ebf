/*
 * Turns a printf-style call into one stamped line and delivers it. cpLog checks the switch, takes
 * logMutex and applies the threshold; vCpLog then makes the stamp and the message once and passes
 * them to the outputs. The datagram is an addition, whereas the hook and the stream exclude each
 * other. The globals below are read without further locking by vCpLog, which relies on its caller
 * to hold logMutex.
 */
#include "SysLib/util/cpLog.h"

#include "SysLib/util/VAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

bool g_bCpLogEnable = false;
int g_logPriority = 3;
bool bConnServer = false;
CpLogFunc mainLogFunc = nullptr;
FILE* cpLogFd = stderr;
const char* const priNameShort[LAST_PRIORITY + 1] = {
    "EMRG", "ALRT", "CRIT", "ERR ", "WARN", "NOTC", "INFO", "DBUG", "DSTK",
};
VMutex logMutex;
Sptr<UdpStack> spClientSock;

namespace {

const char* const kUnit = "SysLib/xCode/../util/cpLog";
constexpr std::size_t kLengthPrefix = 4;

// The whole formatted message, however long.
std::string formatMessage(const char* format, va_list args)
{
    // Measuring uses up an argument list, so it works on a copy and leaves args for the real
    // formatting.
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (needed <= 0)
        return {};
    // The extra byte takes vsnprintf's terminator and is cut off again below.
    std::string message(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(message.data(), message.size(), format, args);
    message.resize(static_cast<std::size_t>(needed));
    return message;
}

std::string boundedMessage(const std::string& message)
{
    return message.substr(0, CPLOG_MESSAGE_SIZE - 1);
}

void sendDatagram(const StringData& stamp, int pri, const std::string& message)
{
    if (!spClientSock)
        return;
    std::string line = "[" + std::string(stamp) + "]" + priNameShort[pri] + " " + boundedMessage(message);
    // With an 18-byte stamp, a 3000-byte message is first cut to 2047, making a line of 2072
    // bytes, which is cut to 2044; with the prefix that is 2048.
    line.resize(std::min(line.size(), CPLOG_MESSAGE_SIZE - kLengthPrefix));
    const auto length = static_cast<std::uint32_t>(line.size());
    std::string datagram;
    datagram.reserve(kLengthPrefix + line.size());
    // Most significant byte first: 2044 is sent as 00 00 07 FC.
    for (int shift = 24; shift >= 0; shift -= 8)
        datagram += static_cast<char>((length >> shift) & 0xFF);
    datagram += line;
    // The timeout of -1 waits until the socket is writable, and logMutex stays held meanwhile when
    // the call came through cpLog.
    spClientSock->transmit(datagram.data(), static_cast<int>(datagram.size()), -1);
}

void callHook(const StringData& stamp, int pri, const std::string& message)
{
    const std::string line = "[" + std::string(stamp) + "]" + priNameShort[pri] + "  " + boundedMessage(message);
    mainLogFunc(StringData(line.data(), static_cast<int>(line.size())), pri);
}

void writeStream(const StringData& stamp, int pri, const std::string& message)
{
    std::fprintf(cpLogFd, "[%s] %s: ", stamp.getData(), priNameShort[pri]);
    std::fwrite(message.data(), 1, message.size(), cpLogFd);
    std::fputc('\n', cpLogFd);
    std::fflush(cpLogFd);
}

}  // namespace

StringData cpLogStamp(const timeval* now)
{
    // Starting empty makes a null time give ".000"; 45678 microseconds give ".045".
    char stamp[256] = "";
    long milliseconds = 0;
    if (now) {
        const time_t seconds = now->tv_sec;
        tm local{};
        if (localtime_r(&seconds, &local))
            std::strftime(stamp, sizeof stamp, "%m-%d %H:%M:%S", &local);
        milliseconds = now->tv_usec / 1000;
    }
    const std::size_t used = std::strlen(stamp);
    std::snprintf(stamp + used, sizeof stamp - used, ".%3.3d", static_cast<int>(milliseconds));
    return StringData(stamp);
}

void vCpLog(int pri, const char* /*file*/, int /*line*/, const char* format, va_list args)
{
    V_ASSERT_AT(pri >= 0 && pri <= LAST_PRIORITY, kUnit, 120, "vCpLog");
    timeval now{};
    const StringData stamp = cpLogStamp(gettimeofday(&now, nullptr) == 0 ? &now : nullptr);
    const std::string message = formatMessage(format, args);
    if (bConnServer)
        sendDatagram(stamp, pri, message);
    if (mainLogFunc)
        callHook(stamp, pri, message);
    else
        writeStream(stamp, pri, message);
}

void cpLog(int pri, const char* format, ...)
{
    if (!g_bCpLogEnable)
        return;
    logMutex.lock();
    // With the default threshold of 3, priorities 0 to 3 pass and 4 ("WARN") is dropped. A
    // negative priority passes too and ends in vCpLog's assertion.
    if (g_logPriority >= pri) {
        va_list args;
        va_start(args, format);
        vCpLog(pri, "", 0, format, args);
        va_end(args);
    }
    logMutex.unlock();
}

// Switches logging on for one test and collects the messages handed to the
// hook; every logger global is restored when the capture ends.
#ifndef TESTS_SYSLIB_LOGCAPTURE_H
#define TESTS_SYSLIB_LOGCAPTURE_H

#include "SysLib/util/cpLog.h"

#include <string>
#include <vector>

class LogCapture
{
public:
    LogCapture()
        : m_savedEnable(g_bCpLogEnable), m_savedPriority(g_logPriority), m_savedConnServer(bConnServer),
          m_savedHook(mainLogFunc), m_savedFd(cpLogFd)
    {
        clear();
        g_bCpLogEnable = true;
        g_logPriority = LAST_PRIORITY;
        mainLogFunc = &LogCapture::record;
    }
    ~LogCapture()
    {
        g_bCpLogEnable = m_savedEnable;
        g_logPriority = m_savedPriority;
        bConnServer = m_savedConnServer;
        mainLogFunc = m_savedHook;
        cpLogFd = m_savedFd;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines received so far, as the hook got them.
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> received;
        return received;
    }
    static std::vector<int>& priorities()
    {
        static std::vector<int> received;
        return received;
    }
    // True when some line ends with the message text.
    static bool logged(const std::string& message)
    {
        for (const std::string& line : lines()) {
            if (line.size() >= message.size() && line.compare(line.size() - message.size(), message.size(), message) == 0)
                return true;
        }
        return false;
    }
    static void clear()
    {
        lines().clear();
        priorities().clear();
    }

private:
    static void record(const StringData& line, int priority)
    {
        lines().emplace_back(line.getData(), line.length());
        priorities().push_back(priority);
    }

    bool m_savedEnable;
    int m_savedPriority;
    bool m_savedConnServer;
    CpLogFunc m_savedHook;
    FILE* m_savedFd;
};

#endif

// ProcessInfo: one entry of the process table kept by SysInfo, and SORTTYPE,
// the two orders the table is read in.
#ifndef CLASSES_PROCESSINFO_H
#define CLASSES_PROCESSINFO_H

#include <cstdint>
#include <string_view>

enum SORTTYPE
{
    SORT_BY_NAME = 0,  // ascending by procName, ASCII case ignored
    SORT_BY_MEM = 1,   // descending by memSize; any value but 0 reads this order
};

struct ProcessInfo
{
    int32_t pid = 0;
    char procName[17] = {};  // the kernel's short command name
    char userName[9] = {};   // login name of the effective user, empty without an account
    float cpuLoad = 0;       // percent of all processes' cpuTimeDelta
    double prevCpuTime = 0;  // ms, cpuTime of the previous refresh (0 when first seen)
    double cpuTime = 0;      // ms, user + system time since the process started
    double cpuTimeDelta = 0; // ms, used since the previous refresh
    float memSize = 0;       // resident MB
    float virtualSize = 0;   // virtual MB
    bool notExist = false;   // not yet seen in the current refresh
    bool inWhiteList = false;
    // The task's start time after boot: with pid it tells this process from
    // a later one that got the same id.
    uint64_t startTime = 0;

    bool operator==(int otherPid) const;

    // Copy names, cut to the fields' sizes.
    void setProcName(std::string_view name);
    void setUserName(std::string_view name);
};

#endif

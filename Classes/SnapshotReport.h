// SnapshotReport: what velmark-snapshot shows, one refresh of the core put
// in the process page's order and formats, and the command line that asks
// for it.
#ifndef CLASSES_SNAPSHOTREPORT_H
#define CLASSES_SNAPSHOTREPORT_H

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Classes/SysInfo.h"

struct SnapshotOptions
{
    SORTTYPE order = SORT_BY_MEM;
    std::string nameFilter;   // listed names contain it, ASCII case ignored
    bool cpuShares = false;   // two refreshes a second apart, with the host CPU split
    bool json = false;
    bool openMetrics = false; // the host and process metrics for a scraper instead
    std::string procListPath; // empty: the user's own lists file, else the one beside the program
    bool help = false;
    bool version = false;
};

// The options of `args` (without the program name), or nothing with the
// reason in `error`.
std::optional<SnapshotOptions> parseSnapshotArgs(const std::vector<std::string>& args, std::string& error);

const char* snapshotUsage();

struct SnapshotRow
{
    int pid = 0;
    std::string procName;
    std::string userName;
    float memSize = 0;      // MB
    float virtualSize = 0;  // MB
    float cpuLoad = 0;      // percent
    double cpuTime = 0;     // ms, user + system since the process started
    bool inWhiteList = false;
};

struct Snapshot
{
    MemInfo memInfo;
    int activeMem = 0;
    int inactiveMem = 0;
    int wiredMem = 0;
    bool hasCpuShares = false;
    float userLoad = 0;
    float systemLoad = 0;
    float idleLoad = 0;
    std::vector<SnapshotRow> rows;
};

// Refreshes `sysInfo` (twice, `kernel` sleeping a second between, when CPU
// shares are asked for) and collects the rows in the chosen order.
Snapshot takeSnapshot(SysInfo& sysInfo, kernel::KernelInterface& kernel, const SnapshotOptions& options);

// The snapshot as text, one process a line in the process page's formats,
// with names made safe for a terminal.
std::string snapshotText(const Snapshot& snapshot);

#endif

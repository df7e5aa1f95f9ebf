// SysInfo: the system monitor core. Holds the host's memory and CPU figures,
// the table of running processes (kept across refreshes, in two orders) and
// the black and white lists, and ends processes. It reads everything
// through the kernel interface it is handed.
#ifndef CLASSES_SYSINFO_H
#define CLASSES_SYSINFO_H

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Classes/ProcessInfo.h"
#include "Platform/Kernel/KernelInterface.h"
#include "SysLib/util/StringData.h"

// Host memory in whole MB, cut down from byte counts.
struct MemInfo
{
    int totalMem = 0;
    int usedMem = 0;  // active + inactive + wired
    int freeMem = 0;
};

// Cumulative CPU ticks in the order user, system, idle, nice, cut to 32 bits
// (unsigned differences stay right across a wrap).
using CpuTickArray = std::array<uint32_t, 4>;

class SysInfo
{
public:
    // Reads the lists file at `procListPath`; an empty path means there is
    // no lists file and leaves only the empty names. A lists file that
    // cannot be used turns ending processes off (see procListFault).
    SysInfo(kernel::KernelInterface& kernel, const StringData& procListPath);

    // Host figures.
    int getCpuInfo(CpuTickArray* out);
    int getCpuLoad();
    int getMemInfo();
    MemInfo* retMemInfo();
    int retActiveMem() const { return m_activeMem; }
    int retInactiveMem() const { return m_inactiveMem; }
    int retWiredMem() const { return m_wiredMem; }
    float retUserLoad() const { return m_userLoad; }
    float retSystemLoad() const { return m_systemLoad; }
    float retIdleLoad() const { return m_idleLoad; }

    // The process table. One refresh: CPU split, memory, process walk, sorts.
    void updateInfo();
    int getAllProcessInfo();
    int getProcessInfo(kernel::Pid task);
    void resetProcList();
    void delNotExistProc();
    void calProcCpuLoad();
    void sortProcByName();
    void sortProcByMem();
    int retProcessNum();
    // The entry at place `index` of the order; throws std::out_of_range for
    // a place outside the table. Valid until the next refresh.
    ProcessInfo* retProcessInfo(int index, SORTTYPE type);
    // The entry of this program ("Velmark_1", any letter case), or null.
    ProcessInfo* retSelfInfo();

    // Lists and ending processes.
    bool getProcList();
    // Why the lists file could not be used ("FILE: what is wrong"), or empty
    // when it was read. Without its white list nothing can be known to be
    // safe to end, so then no process may be ended and a clean ends none.
    const std::string& procListFault() const { return m_procListFault; }
    // True when `name` may be ended: it is not on the white list, and the
    // lists file was read.
    bool checkProcName(const char* name);
    // Id of the first running process whose short name equals `name`
    // ignoring ASCII case, or -1; retries a failed table read up to 60 times
    // a second apart. Zombies are passed over: they have exited already.
    int getPid(const char* name);
    // Ends the process getPid finds for `name`: 1 when there was one, else 0;
    // 0, ending nothing, when the lists file could not be used.
    int killProcByName(const char* name);
    // Ends exactly `process` as a refresh saw it: by its id and start time,
    // so that neither another process of that name nor a later holder of
    // its id is touched. Fails with ESRCH when it has ended meanwhile, and
    // with EPERM when the lists file could not be used.
    base::Status killProc(const ProcessInfo& process);
    // Ends, for each black-list name, the first running process of that name.
    void killBlackProc();
    // Fills and frees a 30 MB block so the system gives back cached pages.
    int memFree();

private:
    struct TaskKey
    {
        kernel::Pid pid;
        uint64_t startTime;
        bool operator==(const TaskKey&) const = default;
    };
    struct TaskKeyHash
    {
        std::size_t operator()(const TaskKey& key) const;
    };

    void reindexProcList();
    void addProcess(const kernel::TaskInfo& task, double cpuTimeMs);
    std::vector<int> sortedOrder(bool (*ranksBefore)(const ProcessInfo&, const ProcessInfo&)) const;

    kernel::KernelInterface& m_kernel;
    StringData m_procListPath;
    CpuTickArray m_lastCpuTicks{};
    CpuTickArray m_cpuTicks{};
    MemInfo m_memInfo;
    int m_activeMem = 0;
    int m_inactiveMem = 0;
    int m_wiredMem = 0;
    float m_userLoad = 0;
    float m_systemLoad = 0;
    float m_idleLoad = 0;
    double m_cpuTimeSum = 0;
    // Both orders grow with the table, so every process is in both.
    std::vector<int> m_nameOrder;
    std::vector<int> m_memOrder;
    int m_procNum = 0;
    std::vector<ProcessInfo> m_procList;
    // First table position of each task, kept in step with m_procList.
    std::unordered_map<TaskKey, std::size_t, TaskKeyHash> m_procIndex;
    std::vector<StringData> m_blackList;
    std::vector<StringData> m_whiteList;
    std::string m_procListFault;
};

#endif

#include "Classes/SysInfo.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "Classes/ProcList.h"
#include "Classes/ProcOrder.h"

#include "SysLib/util/cpLog.h"

namespace {

constexpr int kBlankEntries = 100;
constexpr int kEmptyListNames = 50;
constexpr int kTableReadAttempts = 60;
constexpr std::size_t kMemFreeBytes = 31457280;  // 30 MB
constexpr int kMemFreeRetries = 11;
// A block got at the last retry is filled and freed but reported as not got.
constexpr int kMemFreeRetriesThatCount = 10;
constexpr double kBytesPerMB = 1048576.0;

enum CpuTickIndex { kUser = 0, kSystem = 1, kIdle = 2, kNice = 3 };

// A failed host call is reported with the call's name on standard error.
void reportHostError(const char* call, const base::Error& error)
{
    std::fprintf(stderr, "%s: %s\n", call, error.text.c_str());
}

int bytesToMB(uint64_t bytes)
{
    return static_cast<int>(bytes >> 20);
}

float bytesToFractionalMB(uint64_t bytes)
{
    return static_cast<float>(static_cast<double>(bytes) / kBytesPerMB);
}

double milliseconds(std::chrono::microseconds time)
{
    return static_cast<double>(time.count() / 1000);
}

bool ranksBeforeByName(const ProcessInfo& a, const ProcessInfo& b)
{
    return strcasecmp(a.procName, b.procName) < 0;
}

bool ranksBeforeByMem(const ProcessInfo& a, const ProcessInfo& b)
{
    return a.memSize > b.memSize;
}

}  // namespace

std::size_t SysInfo::TaskKeyHash::operator()(const TaskKey& key) const
{
    return std::hash<uint64_t>()(key.startTime * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(key.pid));
}

SysInfo::SysInfo(kernel::KernelInterface& kernel, const StringData& procListPath)
    : m_kernel(kernel), m_procListPath(procListPath), m_procList(kBlankEntries),
      m_blackList(kEmptyListNames), m_whiteList(kEmptyListNames)
{
    reindexProcList();
    if (!m_procListPath.isEmpty())
        getProcList();
}

int SysInfo::getCpuInfo(CpuTickArray* out)
{
    const auto ticks = m_kernel.cpuTicks();
    if (!ticks) {
        std::fprintf(stderr, "Error in host_statistics(): %s", ticks.error().text.c_str());
        return 1;
    }
    // Cut to 32 bits on purpose: the differences below are taken modulo 2^32.
    (*out)[kUser] = static_cast<uint32_t>(ticks->user);
    (*out)[kSystem] = static_cast<uint32_t>(ticks->system);
    (*out)[kIdle] = static_cast<uint32_t>(ticks->idle);
    (*out)[kNice] = static_cast<uint32_t>(ticks->nice);
    return 0;
}

int SysInfo::getCpuLoad()
{
    m_lastCpuTicks = m_cpuTicks;
    if (getCpuInfo(&m_cpuTicks) != 0) {
        // Like a failed memory read, which shows 0 MB: no split rather than
        // one of stale figures. The counters stay, so the next read that
        // succeeds gives the split since the last one that did.
        m_userLoad = m_systemLoad = m_idleLoad = 0;
        return 1;
    }
    const uint32_t userDelta = (m_cpuTicks[kUser] + m_cpuTicks[kNice]) - (m_lastCpuTicks[kUser] + m_lastCpuTicks[kNice]);
    const uint32_t systemDelta = m_cpuTicks[kSystem] - m_lastCpuTicks[kSystem];
    const uint32_t idleDelta = m_cpuTicks[kIdle] - m_lastCpuTicks[kIdle];
    const float total = static_cast<float>(uint64_t{userDelta} + systemDelta + idleDelta);
    // Two reads within one tick see the same counters: no time passed, so
    // there is no split to give.
    const auto share = [total](uint32_t delta) {
        return total > 0 ? static_cast<float>(uint64_t{delta} * 100) / total : 0.0f;
    };
    m_userLoad = share(userDelta);
    m_systemLoad = share(systemDelta);
    m_idleLoad = share(idleDelta);
    return 1;
}

int SysInfo::getMemInfo()
{
    m_memInfo = MemInfo{};
    m_activeMem = m_inactiveMem = m_wiredMem = 0;

    const auto physical = m_kernel.physicalMemory();
    if (!physical) {
        reportHostError("host_info", physical.error());
        return 1;
    }
    const auto pageSize = m_kernel.pageSize();
    if (!pageSize) {
        reportHostError("host_page_size", pageSize.error());
        return 1;
    }
    const auto pages = m_kernel.pageCounts();
    if (!pages) {
        reportHostError("host_statistics", pages.error());
        return 1;
    }
    // Page counts times the page size stay 64-bit: 4 GB and more must not wrap.
    const uint64_t page = *pageSize;
    m_memInfo.totalMem = bytesToMB(*physical);
    m_memInfo.usedMem = bytesToMB((pages->active + pages->inactive + pages->wired) * page);
    m_memInfo.freeMem = bytesToMB(pages->free * page);
    m_activeMem = bytesToMB(pages->active * page);
    m_inactiveMem = bytesToMB(pages->inactive * page);
    m_wiredMem = bytesToMB(pages->wired * page);
    return 0;
}

MemInfo* SysInfo::retMemInfo()
{
    return &m_memInfo;
}

void SysInfo::updateInfo()
{
    getCpuLoad();
    getMemInfo();
    getAllProcessInfo();
    sortProcByName();
    sortProcByMem();
}

int SysInfo::getAllProcessInfo()
{
    m_cpuTimeSum = 0;
    const auto tasks = m_kernel.taskIds();
    if (!tasks) {
        std::fprintf(stderr, "Error in processor_set_tasks(): %s \n", tasks.error().text.c_str());
        return 1;
    }
    resetProcList();
    for (const kernel::Pid task : *tasks) {
        if (getProcessInfo(task) == 1)
            return 1;
    }
    delNotExistProc();
    calProcCpuLoad();
    m_procNum = static_cast<int>(m_procList.size());
    return 0;
}

int SysInfo::getProcessInfo(kernel::Pid task)
{
    const auto info = m_kernel.taskInfo(task);
    if (!info) {
        // Only a failure that would hit every task ends the walk. A task that
        // ended since the listing is skipped, and so is one whose files this
        // user may not read (another user's, under hidepid): the rest are
        // still listed.
        if (kernel::cannotQueryAnyTask(info.error())) {
            std::fprintf(stderr, "%s(): Error in sysctl()", "getProcessInfo");
            return 1;
        }
        if (info.error().code != ESRCH)
            cpLog(7, "task %d skipped: %s", task, info.error().text.c_str());
        return 0;
    }
    if (kernel::hasExited(info->state))
        return 0;

    const double cpuTimeMs = milliseconds(info->userTime) + milliseconds(info->systemTime);
    const auto found = m_procIndex.find(TaskKey{task, info->startTime});
    if (found == m_procIndex.end()) {
        addProcess(*info, cpuTimeMs);
        m_cpuTimeSum += m_procList.back().cpuTimeDelta;
        return 0;
    }
    // Name, owner and white-list mark were settled when the entry was made.
    // The kernel's figure is the task's whole CPU time, so what it used since
    // the last refresh is the difference from the figure read then.
    ProcessInfo& entry = m_procList[found->second];
    entry.prevCpuTime = entry.cpuTime;
    entry.cpuTime = cpuTimeMs;
    entry.cpuTimeDelta = entry.cpuTime - entry.prevCpuTime;
    entry.memSize = bytesToFractionalMB(info->residentBytes);
    entry.virtualSize = bytesToFractionalMB(info->virtualBytes);
    entry.notExist = false;
    m_cpuTimeSum += entry.cpuTimeDelta;
    return 0;
}

void SysInfo::addProcess(const kernel::TaskInfo& task, double cpuTimeMs)
{
    ProcessInfo entry;
    entry.pid = task.pid;
    entry.startTime = task.startTime;
    entry.setProcName(task.shortName);
    const auto userName = m_kernel.userName(task.effectiveUid);
    entry.setUserName(userName ? *userName : std::string());
    entry.prevCpuTime = 0;
    entry.cpuTime = cpuTimeMs;
    entry.cpuTimeDelta = cpuTimeMs;
    entry.memSize = bytesToFractionalMB(task.residentBytes);
    entry.virtualSize = bytesToFractionalMB(task.virtualBytes);
    entry.notExist = false;
    entry.inWhiteList = std::any_of(m_whiteList.begin(), m_whiteList.end(),
                                    [&](const StringData& name) { return name == entry.procName; });
    m_procIndex.emplace(TaskKey{entry.pid, entry.startTime}, m_procList.size());
    m_procList.push_back(entry);
}

void SysInfo::resetProcList()
{
    for (ProcessInfo& entry : m_procList)
        entry.notExist = true;
}

void SysInfo::delNotExistProc()
{
    std::erase_if(m_procList, [](const ProcessInfo& entry) { return entry.notExist; });
    reindexProcList();
}

void SysInfo::reindexProcList()
{
    m_procIndex.clear();
    for (std::size_t position = 0; position < m_procList.size(); ++position)
        m_procIndex.emplace(TaskKey{m_procList[position].pid, m_procList[position].startTime}, position);
}

void SysInfo::calProcCpuLoad()
{
    // When no process used the processor since the last refresh (a quiet
    // system, or the first refresh of a private pid namespace), every share
    // is nothing rather than zero divided by zero.
    for (ProcessInfo& entry : m_procList)
        entry.cpuLoad = m_cpuTimeSum > 0 ? static_cast<float>((entry.cpuTimeDelta / m_cpuTimeSum) * 100.0) : 0.0f;
}

std::vector<int> SysInfo::sortedOrder(bool (*ranksBefore)(const ProcessInfo&, const ProcessInfo&)) const
{
    // After a walk that stopped early the table may hold more entries than
    // the count of the last complete refresh; the orders cover that count.
    const int count = std::min(m_procNum, static_cast<int>(m_procList.size()));
    return selectionOrder(count, [&](int a, int b) { return ranksBefore(m_procList[a], m_procList[b]); });
}

void SysInfo::sortProcByName()
{
    m_nameOrder = sortedOrder(ranksBeforeByName);
}

void SysInfo::sortProcByMem()
{
    m_memOrder = sortedOrder(ranksBeforeByMem);
}

int SysInfo::retProcessNum()
{
    return m_procNum;
}

ProcessInfo* SysInfo::retProcessInfo(int index, SORTTYPE type)
{
    const std::vector<int>& order = type == SORT_BY_NAME ? m_nameOrder : m_memOrder;
    return &m_procList.at(static_cast<std::size_t>(order.at(static_cast<std::size_t>(index))));
}

ProcessInfo* SysInfo::retSelfInfo()
{
    // With two copies of the program running, the first entry of the name
    // may be the other one; this process's own entry is the one meant.
    const auto namedSelf = [](const ProcessInfo& entry) { return strcasecmp(entry.procName, "Velmark_1") == 0; };
    const int ownPid = m_kernel.selfPid();
    const auto own = std::find_if(m_procList.begin(), m_procList.end(),
                                  [&](const ProcessInfo& entry) { return entry.pid == ownPid && namedSelf(entry); });
    if (own != m_procList.end())
        return &*own;
    const auto first = std::find_if(m_procList.begin(), m_procList.end(), namedSelf);
    return first == m_procList.end() ? nullptr : &*first;
}

bool SysInfo::getProcList()
{
    const base::Status read = readProcList(m_procListPath.getData(), m_blackList, m_whiteList);
    m_procListFault = read ? std::string() : read.error().text;
    return read.ok();
}

bool SysInfo::checkProcName(const char* name)
{
    if (!m_procListFault.empty())
        return false;
    return std::none_of(m_whiteList.begin(), m_whiteList.end(), [name](const StringData& listed) { return listed == name; });
}

int SysInfo::getPid(const char* name)
{
    for (int attempt = 1; attempt <= kTableReadAttempts; ++attempt) {
        const auto table = m_kernel.processTable();
        if (table) {
            const auto found = std::find_if(table->begin(), table->end(), [name](const kernel::ProcessEntry& process) {
                return strcasecmp(process.shortName.c_str(), name) == 0;
            });
            return found == table->end() ? -1 : found->pid;
        }
        if (attempt < kTableReadAttempts)
            m_kernel.sleep(std::chrono::seconds(1));
    }
    return -1;
}

base::Status SysInfo::killProc(const ProcessInfo& process)
{
    if (!m_procListFault.empty())
        return base::Error{EPERM, "ending processes is off: " + m_procListFault};
    return m_kernel.signalTask(process.pid, process.startTime, SIGKILL);
}

int SysInfo::killProcByName(const char* name)
{
    // Without a sound white list nothing is ended.
    if (!m_procListFault.empty())
        return 0;
    const int pid = getPid(name);
    if (pid == -1)
        return 0;
    // A process that exits between the look-up and the signal is gone either way.
    (void)m_kernel.sendSignal(pid, SIGKILL);
    return 1;
}

void SysInfo::killBlackProc()
{
    if (!m_procListFault.empty())
        return;
    for (const StringData& name : m_blackList)
        killProcByName(name.getData());
}

int SysInfo::memFree()
{
    if (m_kernel.fillAndRelease(kMemFreeBytes))
        return 1;
    for (int retry = 1; retry <= kMemFreeRetries; ++retry) {
        m_kernel.sleep(std::chrono::seconds(1));
        if (m_kernel.fillAndRelease(kMemFreeBytes))
            return retry <= kMemFreeRetriesThatCount ? 1 : 0;
    }
    return 0;
}

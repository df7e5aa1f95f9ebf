#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/Classes/SysInfoFixture.h"
#include "tests/SysLib/LogCapture.h"

namespace sysinfo_test {
namespace {

using Call = kernel::FakeKernel::Call;

// ---- Host memory and CPU figures

TEST_F(SysInfoTest, MemoryFiguresAreWholeMegabytesCutDown)
{
    struct Row {
        uint64_t physical;
        uint64_t freePages;
        int totalMem;
        int freeMem;
    };
    const Row rows[] = {
        {128ull << 20, 2559, 128, 9},
        {134217727, 2560, 127, 10},
        // 8 GB of free pages: the byte count must not wrap at 4 GB.
        {32ull << 30, 2'097'152, 32768, 8192},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.physical);
        fake.physicalBytes = row.physical;
        fake.pages = {.free = row.freePages, .active = 1'048'576, .inactive = 512, .wired = 256};
        ASSERT_EQ(sysInfo().getMemInfo(), 0);
        EXPECT_EQ(sysInfo().retMemInfo()->totalMem, row.totalMem);
        EXPECT_EQ(sysInfo().retMemInfo()->freeMem, row.freeMem);
        EXPECT_EQ(sysInfo().retMemInfo()->usedMem, 4099);  // (4 GB + 2 MB + 1 MB) in pages of 4096
        EXPECT_EQ(sysInfo().retActiveMem(), 4096);
        EXPECT_EQ(sysInfo().retInactiveMem(), 2);
        EXPECT_EQ(sysInfo().retWiredMem(), 1);
    }
}

TEST_F(SysInfoTest, CpuSharesOfTheTicksSinceTheLastRefresh)
{
    // The counters start near 2^32, so the second read wraps in 32 bits.
    const uint64_t start = (1ull << 32) - 15;
    fake.ticks = {.user = start, .nice = 5, .system = start, .idle = start};
    sysInfo().getCpuLoad();
    fake.ticks = {.user = start + 20, .nice = 15, .system = start + 10, .idle = start + 60};
    EXPECT_EQ(sysInfo().getCpuLoad(), 1);
    EXPECT_FLOAT_EQ(sysInfo().retUserLoad(), 30);
    EXPECT_FLOAT_EQ(sysInfo().retSystemLoad(), 10);
    EXPECT_FLOAT_EQ(sysInfo().retIdleLoad(), 60);
}

TEST_F(SysInfoTest, CpuSplitIsNothingWhenNoTickPassedOrTheReadFailed)
{
    struct Step {
        std::string what;
        std::optional<kernel::CpuTicks> ticks;  // empty: the read fails
        float user, system, idle;
    };
    const Step steps[] = {
        {"first read, against zero", kernel::CpuTicks{.user = 80, .nice = 20, .system = 50, .idle = 850}, 10, 5, 85},
        {"the same counters again", kernel::CpuTicks{.user = 80, .nice = 20, .system = 50, .idle = 850}, 0, 0, 0},
        {"a failed read", std::nullopt, 0, 0, 0},
        // The split since the last read that succeeded.
        {"the next read", kernel::CpuTicks{.user = 105, .nice = 25, .system = 60, .idle = 910}, 30, 10, 60},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.ticks)
            fake.ticks = *step.ticks;
        else
            fake.fail(Call::CpuTicks, {EIO, "Input/output error"}, 1);
        int result = 0;
        const std::string reported = stderrOf([&] { result = sysInfo().getCpuLoad(); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(reported, step.ticks ? "" : "Error in host_statistics(): Input/output error");
        // EXPECT_EQ, not FLOAT_EQ: a NaN equals nothing.
        EXPECT_EQ(sysInfo().retUserLoad(), step.user);
        EXPECT_EQ(sysInfo().retSystemLoad(), step.system);
        EXPECT_EQ(sysInfo().retIdleLoad(), step.idle);
    }
}

// ---- The process table

TEST_F(SysInfoTest, FirstRefreshSweepsTheBlankEntriesAndReadsEachTask)
{
    kernel::TaskInfo task = makeTask(7, "SpringBoard", 12.5, 0, 501);
    task.userTime = std::chrono::microseconds(1'500'000);
    task.systemTime = std::chrono::microseconds(250'000);
    fake.addTask(task);
    fake.addTask(makeTask(9, "nobody-owned", 1, 0, 4242));
    sysInfo().updateInfo();

    ASSERT_EQ(sysInfo().retProcessNum(), 2);
    const ProcessInfo* entry = entryOf(7);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->procName, "SpringBoard");
    EXPECT_STREQ(entry->userName, "mobile");
    EXPECT_EQ(entry->prevCpuTime, 0);
    EXPECT_EQ(entry->cpuTime, 1750);
    EXPECT_EQ(entry->cpuTimeDelta, 1750);
    EXPECT_FLOAT_EQ(entry->memSize, 12.5f);
    EXPECT_FLOAT_EQ(entry->virtualSize, 50.0f);
    EXPECT_STREQ(entryOf(9)->userName, "");
}

TEST_F(SysInfoTest, NamesAreCutToTheirFieldsAndSizesOf4GBDoNotWrap)
{
    fake.accounts[998] = "systemd-network";
    kernel::TaskInfo task = makeTask(5, "a-name-of-twenty-chars", 6144, 0, 998);
    task.virtualBytes = 40ull << 30;
    fake.addTask(task);
    sysInfo().updateInfo();
    const ProcessInfo* entry = entryOf(5);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->procName, "a-name-of-twenty");
    EXPECT_STREQ(entry->userName, "systemd-");
    EXPECT_FLOAT_EQ(entry->memSize, 6144.0f);
    EXPECT_FLOAT_EQ(entry->virtualSize, 40960.0f);
}

// On the first refresh each process's load is its share of the sum of
// their times.
TEST(SysInfoFirstRefresh, CpuLoadIsEachShareOfTheSumOfCpuFigures)
{
    struct Row {
        const char* name;
        std::vector<int> cpuMs; // of processes 1, 2, ...
        std::vector<float> loads;
    };
    const Row rows[] = {
        {"shares of the sum", {300, 100}, {75, 25}},
        {"one process alone", {250}, {100}},
        // A fresh private pid namespace: a share of a zero sum is nothing,
        // not zero divided by zero.
        {"no process used the processor", {0, 0}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kernel::FakeKernel fake;
        fake.accounts = {{0, "root"}};
        for (std::size_t i = 0; i < row.cpuMs.size(); ++i)
            fake.addTask(makeTask(static_cast<kernel::Pid>(i + 1), "task", 1, row.cpuMs[i]));
        SysInfo sysInfo(fake, StringData(""));
        sysInfo.updateInfo();
        for (std::size_t i = 0; i < row.loads.size(); ++i) {
            const ProcessInfo* entry = entryOf(sysInfo, static_cast<kernel::Pid>(i + 1));
            ASSERT_NE(entry, nullptr);
            EXPECT_FLOAT_EQ(entry->cpuLoad, row.loads[i]) << "process " << i + 1;
        }
    }
}

TEST_F(SysInfoTest, CpuLoadIsEachShareOfTheTimeUsedSinceTheLastRefresh)
{
    fake.addTask(makeTask(1, "launchd", 1, 5000));
    fake.addTask(makeTask(2, "busy", 1, 3000));
    fake.addTask(makeTask(3, "configd", 1, 1000));
    sysInfo().updateInfo();
    // Seen for the first time, a process counts its whole time as used.
    EXPECT_FLOAT_EQ(entryOf(2)->cpuLoad, 100.0f * 3000 / 9000);

    fake.task(2)->userTime += std::chrono::seconds(1);
    sysInfo().updateInfo();
    const ProcessInfo* busy = entryOf(2);
    EXPECT_EQ(busy->prevCpuTime, 3000);
    EXPECT_EQ(busy->cpuTime, 4000);
    EXPECT_EQ(busy->cpuTimeDelta, 1000);
    EXPECT_FLOAT_EQ(busy->cpuLoad, 100);
    EXPECT_FLOAT_EQ(entryOf(1)->cpuLoad, 0);
    EXPECT_FLOAT_EQ(entryOf(3)->cpuLoad, 0);

    fake.addTask(makeTask(4, "newcomer", 1, 250));
    fake.task(2)->systemTime += std::chrono::milliseconds(750);
    sysInfo().updateInfo();
    EXPECT_FLOAT_EQ(entryOf(4)->cpuLoad, 25);
    EXPECT_FLOAT_EQ(entryOf(2)->cpuLoad, 75);

    sysInfo().updateInfo();
    for (const kernel::Pid pid : {1, 2, 3, 4})
        EXPECT_FLOAT_EQ(entryOf(pid)->cpuLoad, 0) << pid;
}

TEST_F(SysInfoTest, TheTablePersistsAcrossRefreshesAndLosesEndedProcesses)
{
    fake.addTask(makeTask(1, "launchd", 1, 100));
    fake.addTask(makeTask(2, "configd", 1, 40));
    fake.addTask(makeTask(3, "syslogd", 1, 10));
    sysInfo().updateInfo();

    fake.removeTask(2);
    fake.task(1)->userTime = std::chrono::milliseconds(130);
    fake.task(1)->shortName = "renamed";
    fake.task(1)->residentBytes = 3 << 20;
    sysInfo().updateInfo();

    EXPECT_EQ(sysInfo().retProcessNum(), 2);
    EXPECT_EQ(namesInOrder(SORT_BY_NAME), (std::vector<std::string>{"launchd", "syslogd"}));
    EXPECT_EQ(namesInOrder(SORT_BY_MEM), (std::vector<std::string>{"launchd", "syslogd"}));
    const ProcessInfo* entry = entryOf(1);
    EXPECT_STREQ(entry->procName, "launchd");  // settled when first seen
    EXPECT_EQ(entry->prevCpuTime, 100);
    EXPECT_EQ(entry->cpuTime, 130);
    EXPECT_EQ(entry->cpuTimeDelta, 30);
    EXPECT_FLOAT_EQ(entry->memSize, 3);
    EXPECT_EQ(entryOf(2), nullptr);
}

TEST_F(SysInfoTest, AReusedProcessIdIsANewProcess)
{
    fake.addTask(makeTask(40, "oldproc", 1, 500, 501));
    sysInfo().updateInfo();
    kernel::TaskInfo successor = makeTask(40, "newproc", 2, 20, 0);
    successor.startTime = 999'999;
    fake.addTask(successor);
    sysInfo().updateInfo();

    ASSERT_EQ(sysInfo().retProcessNum(), 1);
    const ProcessInfo* entry = entryOf(40);
    EXPECT_STREQ(entry->procName, "newproc");
    EXPECT_STREQ(entry->userName, "root");
    EXPECT_EQ(entry->prevCpuTime, 0);
    EXPECT_EQ(entry->cpuTime, 20);
}

TEST_F(SysInfoTest, ATaskWithIdZeroTakesTheFirstBlankEntry)
{
    kernel::TaskInfo kernelTask = makeTask(0, "kernel_task", 1, 10);
    kernelTask.startTime = 0;
    fake.addTask(kernelTask);
    sysInfo().updateInfo();
    ASSERT_EQ(sysInfo().retProcessNum(), 1);
    EXPECT_STREQ(sysInfo().retProcessInfo(0, SORT_BY_MEM)->procName, "");
}

TEST_F(SysInfoTest, BothOrdersWithTheirTies)
{
    fake.addTask(makeTask(1, "launchd", 5.0));
    fake.addTask(makeTask(2, "SpringBoard", 12.5));
    fake.addTask(makeTask(3, "configd", 12.5));
    sysInfo().updateInfo();
    EXPECT_EQ(namesInOrder(SORT_BY_NAME), (std::vector<std::string>{"configd", "launchd", "SpringBoard"}));
    EXPECT_EQ(namesInOrder(SORT_BY_MEM), (std::vector<std::string>{"SpringBoard", "configd", "launchd"}));
    // Any type but 0 reads the memory order.
    EXPECT_STREQ(sysInfo().retProcessInfo(0, static_cast<SORTTYPE>(7))->procName, "SpringBoard");
    EXPECT_THROW(sysInfo().retProcessInfo(3, SORT_BY_NAME), std::out_of_range);
    EXPECT_THROW(sysInfo().retProcessInfo(-1, SORT_BY_MEM), std::out_of_range);
}

TEST_F(SysInfoTest, MoreThanAHundredProcessesAreAllInBothOrders)
{
    constexpr int kProcesses = 250;
    for (int pid = 1; pid <= kProcesses; ++pid)
        fake.addTask(makeTask(pid, std::string("p").append(std::to_string(pid)), pid % 7));
    sysInfo().updateInfo();
    ASSERT_EQ(sysInfo().retProcessNum(), kProcesses);
    for (const SORTTYPE type : {SORT_BY_NAME, SORT_BY_MEM}) {
        std::set<int> pids;
        for (int i = 0; i < kProcesses; ++i)
            pids.insert(sysInfo().retProcessInfo(i, type)->pid);
        EXPECT_EQ(pids.size(), static_cast<std::size_t>(kProcesses)) << type;
    }
    EXPECT_EQ(sysInfo().retProcessInfo(kProcesses - 1, SORT_BY_MEM)->memSize, 0);
}

TEST_F(SysInfoTest, RetSelfInfoIgnoresLetterCase)
{
    fake.addTask(makeTask(1, "launchd"));
    sysInfo().updateInfo();
    EXPECT_EQ(sysInfo().retSelfInfo(), nullptr);
    fake.addTask(makeTask(2, "VELMARK_1"));
    sysInfo().updateInfo();
    ASSERT_NE(sysInfo().retSelfInfo(), nullptr);
    EXPECT_EQ(sysInfo().retSelfInfo()->pid, 2);
}

TEST_F(SysInfoTest, SelfIsThisProcessWhenAnotherCopyRuns)
{
    fake.addTask(makeTask(5, "Velmark_1"));
    fake.addTask(makeTask(9, "Velmark_1"));
    fake.ownPid = 9;
    sysInfo().updateInfo();
    ASSERT_NE(sysInfo().retSelfInfo(), nullptr);
    EXPECT_EQ(sysInfo().retSelfInfo()->pid, 9);
}

// ---- Finding and ending processes

kernel::TaskInfo makeZombie(kernel::Pid pid, std::string name)
{
    kernel::TaskInfo task = makeTask(pid, std::move(name));
    task.state = kernel::RunState::Zombie;
    return task;
}

TEST_F(SysInfoTest, GetPidIgnoresCaseAndTakesTheFirstRunningInKernelOrder)
{
    fake.addTask(makeZombie(10, "mobilesafari"));
    fake.addTask(makeTask(30, "MobileSafari"));
    fake.addTask(makeTask(20, "mobilesafari"));
    EXPECT_EQ(sysInfo().getPid("MOBILESAFARI"), 30);
    EXPECT_EQ(sysInfo().getPid("Mobile"), -1);
    EXPECT_EQ(sysInfo().getPid(""), -1);
    EXPECT_TRUE(fake.sleeps().empty());
}

TEST_F(SysInfoTest, KillProcByNameEndsTheFirstRunningProcessOfTheName)
{
    fake.addTask(makeZombie(10, "worker"));
    fake.addTask(makeTask(11, "Worker"));
    fake.addTask(makeTask(12, "worker"));
    EXPECT_EQ(sysInfo().killProcByName("WORKER"), 1);
    EXPECT_EQ(sysInfo().killProcByName("worker"), 1);
    EXPECT_EQ(sysInfo().killProcByName("worker"), 0) << "only the zombie is left";
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{11, SIGKILL}, {12, SIGKILL}}));
}

TEST_F(SysInfoTest, KillProcEndsThatProcessByIdAndStartTimeOnly)
{
    fake.addTask(makeTask(11, "worker"));
    fake.addTask(makeTask(12, "Worker"));
    fake.addTask(makeTask(13, "worker"));
    sysInfo().updateInfo();
    const ProcessInfo first = *entryOf(11);
    const ProcessInfo second = *entryOf(13);

    EXPECT_TRUE(sysInfo().killProc(second).ok());
    // 11 ended and its id was given to a later process.
    kernel::TaskInfo later = makeTask(11, "worker");
    later.startTime += 1;
    fake.addTask(later);
    const base::Status reused = sysInfo().killProc(first);
    ASSERT_FALSE(reused.ok());
    EXPECT_EQ(reused.error().code, ESRCH);
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{13, SIGKILL}}));
}

TEST_F(SysInfoTest, MemFreeRetriesElevenTimesAndCountsTenOfThem)
{
    struct Row {
        std::optional<int> failures;  // empty: every allocation fails
        int result;
        std::size_t sleeps;
    };
    const Row rows[] = {{0, 1, 0}, {3, 1, 3}, {10, 1, 10}, {11, 0, 11}, {std::nullopt, 0, 11}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failures.value_or(-1));
        kernel::FakeKernel kernel;
        SysInfo info(kernel, "");
        if (row.failures != 0)
            kernel.fail(Call::FillAndRelease, {ENOMEM, "no memory"}, row.failures);
        EXPECT_EQ(info.memFree(), row.result);
        EXPECT_EQ(kernel.sleeps().size(), row.sleeps);
        EXPECT_EQ(kernel.callCount(Call::FillAndRelease), static_cast<int>(row.sleeps) + 1);
    }
}

// ---- Kernel faults
//
// Failures injected at every call a refresh and a process look-up make:
// each is reported with its own message, and the table is either the new
// state (a host figure failed, or a task ended or could not be read) or
// exactly the last complete refresh (the walk failed); the next clean
// refresh recovers.

const base::Error kIoError{EIO, "Input/output error"};

const std::vector<std::string> kFirstNames{"task1", "task2", "task3", "task4", "task5"};
const std::vector<std::string> kSecondNames{"task1", "task3", "task4", "task5", "task6"};
// The second walk reads the tasks in this order.
constexpr kernel::Pid kSecondWalk[] = {1, 3, 4, 5, 6};

// A table after one complete refresh of tasks 1 to 5 (task n: n MB and
// n x 100 ms of CPU), with the kernel moved on: 2 ended, 6 started and 1
// grew to 9 MB. The next refresh is the one a test disturbs.
struct TwoRefreshes {
    TwoRefreshes()
    {
        kernel.accounts = {{501, "mobile"}};
        for (int pid = 1; pid <= 5; ++pid)
            kernel.addTask(makeTask(pid, "task" + std::to_string(pid), pid, 100 * pid, 501));
        kernel.physicalBytes = 1ull << 30;
        kernel.pages = {.free = 1024, .active = 1024, .inactive = 1024, .wired = 1024};
        info.updateInfo();
        kernel.removeTask(2);
        kernel.addTask(makeTask(6, "task6", 6, 600, 501));
        kernel.task(1)->residentBytes = 9 << 20;
    }

    kernel::FakeKernel kernel;
    SysInfo info{kernel, ""};
};

struct Output {
    std::string out;
    std::string err;

    bool operator==(const Output&) const = default;
};

Output outputOf(const std::function<void()>& action)
{
    Output output;
    testing::internal::CaptureStderr();
    output.out = stdoutOf(action);
    output.err = testing::internal::GetCapturedStderr();
    return output;
}

std::map<std::string, float> cpuLoads(SysInfo& info)
{
    std::map<std::string, float> loads;
    for (int place = 0; place < info.retProcessNum(); ++place) {
        const ProcessInfo* entry = info.retProcessInfo(place, SORT_BY_NAME);
        loads[entry->procName] = entry->cpuLoad;
    }
    return loads;
}

std::vector<std::string> secondNamesWithout(kernel::Pid pid)
{
    std::vector<std::string> names = kSecondNames;
    std::erase(names, "task" + std::to_string(pid));
    return names;
}

// The failed call on its own reports the same and says it failed; a memory
// figure's failure leaves every memory figure zero, a tick read's leaves
// the caller's ticks as they were.
TEST(SysInfoFault, AFailedHostCallIsReportedAndTheWalkStillCompletes)
{
    struct Row {
        Call call;
        Output expected;
        int freeMemAfter;
        std::function<int(SysInfo&)> alone;
    };
    const auto memoryAlone = [](SysInfo& info) {
        const int result = info.getMemInfo();
        const MemInfo& mem = *info.retMemInfo();
        EXPECT_EQ(mem.totalMem + mem.usedMem + mem.freeMem, 0);
        EXPECT_EQ(info.retActiveMem() + info.retInactiveMem() + info.retWiredMem(), 0);
        return result;
    };
    const Row rows[] = {
        {Call::CpuTicks, {"", "Error in host_statistics(): Input/output error"}, 4,
         [](SysInfo& info) {
             CpuTickArray ticks{1, 2, 3, 4};
             const int result = info.getCpuInfo(&ticks);
             EXPECT_EQ(ticks, (CpuTickArray{1, 2, 3, 4}));
             return result;
         }},
        {Call::PhysicalMemory, {"", "host_info: Input/output error\n"}, 0, memoryAlone},
        {Call::PageSize, {"", "host_page_size: Input/output error\n"}, 0, memoryAlone},
        {Call::PageCounts, {"", "host_statistics: Input/output error\n"}, 0, memoryAlone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.out + row.expected.err);
        TwoRefreshes state;
        state.kernel.fail(row.call, kIoError, 1);
        EXPECT_EQ(outputOf([&] { state.info.updateInfo(); }), row.expected);
        EXPECT_EQ(state.info.retMemInfo()->freeMem, row.freeMemAfter);
        EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), kSecondNames);
        EXPECT_FLOAT_EQ(entryOf(state.info, 1)->memSize, 9);

        state.info.updateInfo();
        state.kernel.fail(row.call, kIoError, 1);
        int result = 0;
        EXPECT_EQ(outputOf([&] { result = row.alone(state.info); }), row.expected);
        EXPECT_EQ(result, 1);
    }
}

// The listing fails, or a task read fails in a way no task could be read
// (out of descriptors, no other task could be read either, so a partial
// list would be a wrong one). A single unreadable task is only skipped.
TEST(SysInfoFault, AFailedWalkIsReportedAndKeepsTheLastRefresh)
{
    struct Row {
        std::string what;
        std::function<void(kernel::FakeKernel&)> inject; // fails the next two walks
        std::string message;
        kernel::Pid unreadable = 0; // a task that stays unreadable, taken away before recovery
        bool failsBeforeAnyRead = true;
    };
    std::vector<Row> rows = {
        {"listing, EIO", [](kernel::FakeKernel& k) { k.fail(Call::TaskIds, kIoError, 2); },
         "Error in processor_set_tasks(): Input/output error \n"},
        {"listing, EACCES", [](kernel::FakeKernel& k) { k.fail(Call::TaskIds, {EACCES, "Permission denied"}, 2); },
         "Error in processor_set_tasks(): Permission denied \n"},
        {"first task read, ENFILE",
         [](kernel::FakeKernel& k) { k.fail(Call::TaskInfo, {ENFILE, "Too many open files in system"}, 2); },
         "getProcessInfo(): Error in sysctl()"},
    };
    for (const kernel::Pid failing : kSecondWalk) {
        rows.push_back({"task " + std::to_string(failing) + ", EMFILE",
                        [failing](kernel::FakeKernel& k) { k.failTask(failing, {EMFILE, "Too many open files"}); },
                        "getProcessInfo(): Error in sysctl()", failing, failing == kSecondWalk[0]});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TwoRefreshes state;
        const auto firstLoads = cpuLoads(state.info);
        row.inject(state.kernel);
        EXPECT_EQ(outputOf([&] { state.info.updateInfo(); }), (Output{"", row.message}));
        int result = 0;
        EXPECT_EQ(outputOf([&] { result = state.info.getAllProcessInfo(); }), (Output{"", row.message}));
        EXPECT_EQ(result, 1);
        state.info.sortProcByName();
        state.info.sortProcByMem();
        EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), kFirstNames);
        // Tasks read before a failing one keep their new sizes (task 1 grew),
        // so only a walk that read none keeps the last memory order exactly.
        EXPECT_EQ(namesInOrder(state.info, SORT_BY_MEM).size(), 5u);
        if (row.failsBeforeAnyRead) {
            EXPECT_EQ(namesInOrder(state.info, SORT_BY_MEM),
                      (std::vector<std::string>{"task5", "task4", "task3", "task2", "task1"}));
        }
        EXPECT_EQ(cpuLoads(state.info), firstLoads);
        EXPECT_THROW(state.info.retProcessInfo(5, SORT_BY_MEM), std::out_of_range);

        if (row.unreadable)
            state.kernel.removeTask(row.unreadable);
        state.info.updateInfo();
        EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), secondNamesWithout(row.unreadable));
    }
}

// A task that ended since the listing, cannot be read, or is dead or a
// zombie (exited and waiting for its parent: it cannot be ended any more)
// is left out, whether the table knew it (1, 3, 4, 5) or not (6).
TEST(SysInfoFault, ATaskThatEndedOrCannotBeReadIsSkippedAndTheRestAreListed)
{
    struct Row {
        std::string what;
        std::function<void(kernel::FakeKernel&, kernel::Pid)> disturb;
        std::optional<std::string> logged; // at debug level; an ended task is not worth a line
    };
    const auto failing = [](base::Error error) {
        return [error](kernel::FakeKernel& k, kernel::Pid pid) { k.failTask(pid, error); };
    };
    const auto inState = [](kernel::RunState runState) {
        return [runState](kernel::FakeKernel& k, kernel::Pid pid) { k.task(pid)->state = runState; };
    };
    const Row rows[] = {
        {"ended", failing({ESRCH, "No such process"}), std::nullopt},
        {"unreadable", failing({EACCES, "stat of task: Permission denied"}), "stat of task: Permission denied"},
        {"read error", failing(kIoError), kIoError.text},
        {"dead", inState(kernel::RunState::Dead), std::nullopt},
        {"zombie", inState(kernel::RunState::Zombie), std::nullopt},
    };
    for (const Row& row : rows) {
        for (const kernel::Pid skipped : kSecondWalk) {
            SCOPED_TRACE(row.what + ", task " + std::to_string(skipped));
            TwoRefreshes state;
            row.disturb(state.kernel, skipped);
            LogCapture log;
            EXPECT_EQ(outputOf([&] { state.info.updateInfo(); }), Output{});
            EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), secondNamesWithout(skipped));
            EXPECT_EQ(namesInOrder(state.info, SORT_BY_MEM).size(), 4u);
            EXPECT_EQ(state.info.retProcessNum(), 4);
            const std::string line = "task " + std::to_string(skipped) + " skipped: ";
            EXPECT_EQ(LogCapture::logged(line + row.logged.value_or("")), row.logged.has_value());
        }
    }
}

TEST(SysInfoFault, AFailedAccountLookUpLeavesTheNameEmptyAndNothingElse)
{
    TwoRefreshes state;
    state.kernel.fail(Call::UserName, kIoError);
    EXPECT_EQ(outputOf([&] { state.info.updateInfo(); }), Output{});
    EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), kSecondNames);
    EXPECT_STREQ(entryOf(state.info, 6)->userName, "");
    EXPECT_STREQ(entryOf(state.info, 1)->userName, "mobile");  // settled when first seen
}

// A look-up reads the table up to 60 times, a second apart, and finds the
// process (by name, in any letter case) on any read but the last failing.
TEST(SysInfoFault, EveryFailedTableReadOfAProcessLookUpIsRetriedASecondApart)
{
    for (int failures = 1; failures <= 60; ++failures) {
        SCOPED_TRACE(failures);
        TwoRefreshes state;
        state.kernel.fail(Call::ProcessTable, kIoError, failures);
        EXPECT_EQ(state.info.getPid("TASK3"), failures < 60 ? 3 : -1);
        const int reads = std::min(failures + 1, 60);
        EXPECT_EQ(state.kernel.callCount(Call::ProcessTable), reads);
        EXPECT_EQ(state.kernel.sleeps(), std::vector<std::chrono::seconds>(reads - 1, std::chrono::seconds(1)));
    }
}

TEST(SysInfoFault, AFailedSignalIsHandedUpWithItsCode)
{
    TwoRefreshes state;
    state.kernel.fail(Call::SignalTask, {EPERM, "Operation not permitted"});
    const base::Status killed = state.info.killProc(*entryOf(state.info, 3));
    ASSERT_FALSE(killed.ok());
    EXPECT_EQ(killed.error().code, EPERM);
    EXPECT_TRUE(state.kernel.signalsSent().empty());
}

}  // namespace
}  // namespace sysinfo_test

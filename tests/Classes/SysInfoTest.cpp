#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <set>
#include <stdexcept>

#include "tests/Classes/SysInfoFixture.h"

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

TEST_F(SysInfoTest, AFailedMemoryCallIsReportedAndLeavesEveryFigureZero)
{
    const std::pair<Call, std::string> rows[] = {
        {Call::PhysicalMemory, "host_info"},
        {Call::PageSize, "host_page_size"},
        {Call::PageCounts, "host_statistics"},
    };
    for (const auto& [call, name] : rows) {
        SCOPED_TRACE(name);
        fake.physicalBytes = 1ull << 30;
        fake.pages = {.free = 1000, .active = 1000, .inactive = 1000, .wired = 1000};
        ASSERT_EQ(sysInfo().getMemInfo(), 0);
        fake.fail(call, {EIO, "Input/output error"}, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(sysInfo().getMemInfo(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), name + ": Input/output error\n");
        const MemInfo& mem = *sysInfo().retMemInfo();
        EXPECT_EQ(mem.totalMem + mem.usedMem + mem.freeMem, 0);
        EXPECT_EQ(sysInfo().retActiveMem() + sysInfo().retInactiveMem() + sysInfo().retWiredMem(), 0);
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

TEST_F(SysInfoTest, AFailedTickReadIsReportedWithoutLineEnd)
{
    fake.fail(Call::CpuTicks, {EIO, "Input/output error"});
    CpuTickArray ticks{1, 2, 3, 4};
    EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(sysInfo().getCpuInfo(&ticks), 1); }),
              "Error in host_statistics(): Input/output error");
    EXPECT_EQ(ticks, (CpuTickArray{1, 2, 3, 4}));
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

TEST_F(SysInfoTest, CpuLoadIsEachShareOfTheSumOfCpuFigures)
{
    fake.addTask(makeTask(1, "launchd", 1, 300));
    fake.addTask(makeTask(2, "configd", 1, 100));
    sysInfo().updateInfo();
    EXPECT_FLOAT_EQ(entryOf(1)->cpuLoad, 75);
    EXPECT_FLOAT_EQ(entryOf(2)->cpuLoad, 25);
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
    // The running figure adds the task's whole CPU time on every refresh,
    // so the delta is that whole time again.
    EXPECT_EQ(entry->cpuTime, 230);
    EXPECT_EQ(entry->cpuTimeDelta, 130);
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

TEST_F(SysInfoTest, AnEndedDeadOrZombieTaskIsSkippedSilently)
{
    fake.addTask(makeTask(1, "launchd"));
    fake.addTask(makeTask(2, "gone"));
    fake.addTask(makeTask(3, "dying"));
    fake.addTask(makeTask(4, "exited"));
    sysInfo().updateInfo();
    fake.failTask(2, {ESRCH, "No such process"});
    fake.task(3)->state = kernel::RunState::Dead;
    // Exited and waiting for its parent: it cannot be ended any more.
    fake.task(4)->state = kernel::RunState::Zombie;
    fake.addTask(makeTask(5, "stillborn"));
    fake.task(5)->state = kernel::RunState::Zombie;
    EXPECT_EQ(stdoutOf([&] { sysInfo().updateInfo(); }), "");
    EXPECT_EQ(namesInOrder(SORT_BY_NAME), (std::vector<std::string>{"launchd"}));
    EXPECT_EQ(sysInfo().retProcessNum(), 1);
}

TEST_F(SysInfoTest, AFailedWalkIsReportedAndKeepsTheLastRefresh)
{
    fake.addTask(makeTask(1, "launchd", 1, 300));
    fake.addTask(makeTask(2, "configd", 1, 100));
    sysInfo().updateInfo();
    fake.removeTask(2);
    fake.addTask(makeTask(3, "newcomer", 1, 600));

    // The listing fails, or a task read fails in a way no task could be
    // read (a single unreadable task is only skipped).
    struct Row {
        Call call;
        kernel::Error error;
        std::string message;
    };
    const Row rows[] = {
        {Call::TaskIds, {EACCES, "Permission denied"}, "Error in processor_set_tasks(): Permission denied \n"},
        {Call::TaskInfo, {ENFILE, "Too many open files in system"}, "getProcessInfo(): Error in sysctl()"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        fake.fail(row.call, row.error, 1);
        EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(sysInfo().getAllProcessInfo(), 1); }), row.message);
        sysInfo().sortProcByName();
        EXPECT_EQ(sysInfo().retProcessNum(), 2);
        EXPECT_EQ(namesInOrder(SORT_BY_NAME), (std::vector<std::string>{"configd", "launchd"}));
        EXPECT_FLOAT_EQ(entryOf(1)->cpuLoad, 75);
    }
    sysInfo().updateInfo();
    EXPECT_EQ(namesInOrder(SORT_BY_NAME), (std::vector<std::string>{"launchd", "newcomer"}));
}

// ---- Finding and ending processes

TEST_F(SysInfoTest, GetPidIgnoresCaseAndTakesTheFirstInKernelOrder)
{
    fake.addTask(makeTask(30, "MobileSafari"));
    fake.addTask(makeTask(20, "mobilesafari"));
    EXPECT_EQ(sysInfo().getPid("MOBILESAFARI"), 30);
    EXPECT_EQ(sysInfo().getPid("Mobile"), -1);
    EXPECT_EQ(sysInfo().getPid(""), -1);
    EXPECT_TRUE(fake.sleeps().empty());
}

TEST_F(SysInfoTest, GetPidRetriesAFailedTableReadASecondApart)
{
    struct Row {
        int failures;
        int pid;
        std::size_t sleeps;
    };
    for (const Row row : {Row{59, 30, 59}, Row{60, -1, 59}}) {
        SCOPED_TRACE(row.failures);
        kernel::FakeKernel kernel;
        kernel.addTask(makeTask(30, "MobileSafari"));
        SysInfo info(kernel, "");
        kernel.fail(Call::ProcessTable, {EIO, "Input/output error"}, row.failures);
        EXPECT_EQ(info.getPid("mobilesafari"), row.pid);
        EXPECT_EQ(kernel.callCount(Call::ProcessTable), 60);
        EXPECT_EQ(kernel.sleeps(), std::vector<std::chrono::seconds>(row.sleeps, std::chrono::seconds(1)));
    }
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
    const kernel::Status reused = sysInfo().killProc(first);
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

}  // namespace
}  // namespace sysinfo_test

#include "Platform/Kernel/LinuxKernel.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/Support/ChildProcess.h"

namespace kernel {
namespace {

using testing_support::ChildProcess;
using testing_support::uniqueShortName;

// ru_maxrss is in kB on Linux and is a high-water mark: it stays up after memory is released, so a
// caller compares a reading from before with one from after.
long peakResidentKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// VELMARK_TEST_DATA must be set before these tests run, because std::getenv returns null for an
// unset variable and a path cannot be built from null.
std::filesystem::path fixtureProc()
{
    return std::filesystem::path(std::getenv("VELMARK_TEST_DATA")) / "proc";
}

TEST(LinuxKernelFixture, HostFiguresInPagesAndTicks)
{
    LinuxKernel kernel(TaskFilePolicy::KeepOpen, fixtureProc());
    const std::uint64_t page = *kernel.pageSize();
    const auto pages = kernel.pageCounts();
    ASSERT_TRUE(pages.ok()) << pages.error().text;
    // Figures in kB of the fixture, each a distinct value, so that a figure
    // read from another line shows: wired memory is what the kernel cannot
    // page out (Unevictable 4000, SUnreclaim 100000, KernelStack 16000 and
    // PageTables 40000 kB), not Mlocked, Slab or SReclaimable.
    EXPECT_EQ(pages->free * page, 8000000ull << 10);
    EXPECT_EQ(pages->active * page, 3000004ull << 10);
    EXPECT_EQ(pages->inactive * page, 1000000ull << 10);
    EXPECT_EQ(pages->wired * page, 160000ull << 10);

    // Exact bytes, not pages; SwapCached is not SwapTotal.
    const auto reserves = kernel.memoryReserves();
    ASSERT_TRUE(reserves.ok()) << reserves.error().text;
    EXPECT_EQ(reserves->availableBytes, 12000000ull << 10);
    EXPECT_EQ(reserves->swapTotalBytes, 2097148ull << 10);
    EXPECT_EQ(reserves->swapFreeBytes, 2000004ull << 10);

    const auto ticks = kernel.cpuTicks();
    ASSERT_TRUE(ticks.ok());
    EXPECT_EQ(ticks->system, 313u);
    EXPECT_EQ(ticks->idle, 4050u);
}

TEST(LinuxKernelFixture, TaskFiguresInBytesAndMicroseconds)
{
    LinuxKernel kernel(TaskFilePolicy::KeepOpen, fixtureProc());
    const auto pids = kernel.taskIds();
    ASSERT_TRUE(pids.ok());
    EXPECT_EQ(*pids, std::vector<Pid>{42});

    const auto task = kernel.taskInfo(42);
    ASSERT_TRUE(task.ok()) << task.error().text;
    EXPECT_EQ(task->shortName, "tmux: server");
    EXPECT_EQ(task->state, RunState::Sleeping);
    EXPECT_EQ(task->startTime, 123456u);
    // 5 GB, more than 32 bits can hold, so a narrower type on the way would show here.
    EXPECT_EQ(task->virtualBytes, 5368709120u);
    EXPECT_EQ(task->residentBytes, 1048576u * *kernel.pageSize());
    const auto ticksPerSecond = static_cast<std::int64_t>(::sysconf(_SC_CLK_TCK));
    // At 100 ticks a second, 250 ticks are 2500000 microseconds and the 75 below are 750000;
    // multiplying before dividing keeps the fractions of a second.
    EXPECT_EQ(task->userTime.count(), 250 * 1'000'000 / ticksPerSecond);
    EXPECT_EQ(task->systemTime.count(), 75 * 1'000'000 / ticksPerSecond);

    const auto table = kernel.processTable();
    ASSERT_TRUE(table.ok());
    ASSERT_EQ(table->size(), 1u);
    EXPECT_EQ(table->front().shortName, "tmux: server");

    // The tree holds only task 42. An absent task is reported as ESRCH, while the absent host
    // files of the next test give ENOENT.
    const auto missing = kernel.taskInfo(43);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ESRCH);
}

TEST(LinuxKernelFixture, MissingFilesAreErrorsWithText)
{
    LinuxKernel kernel(TaskFilePolicy::KeepOpen, fixtureProc() / "absent");
    for (const auto& error : {kernel.pageCounts().error(), kernel.cpuTicks().error(), kernel.taskIds().error()}) {
        EXPECT_EQ(error.code, ENOENT);
        EXPECT_NE(error.text.find("absent"), std::string::npos) << error.text;
    }
}

TEST(LinuxKernel, ReadsAChildOfItsOwnOnEveryRefresh)
{
    const std::string name = uniqueShortName("lk");
    ChildProcess child(name, 8u << 20);
    for (const TaskFilePolicy policy : {TaskFilePolicy::KeepOpen, TaskFilePolicy::CloseAfterRead}) {
        SCOPED_TRACE(policy == TaskFilePolicy::KeepOpen ? "kept open" : "closed after reading");
        LinuxKernel kernel(policy);
        // The second round reads a task that was read before, which under KeepOpen is the read
        // that goes through the kept file.
        for (int refresh = 0; refresh < 2; ++refresh) {
            const auto task = kernel.taskInfo(child.pid());
            ASSERT_TRUE(task.ok()) << task.error().text;
            EXPECT_EQ(task->shortName, name);
            EXPECT_EQ(task->effectiveUid, ::geteuid());
            EXPECT_GE(task->residentBytes, 8u << 20);
            EXPECT_GE(task->virtualBytes, task->residentBytes);
        }
        const auto table = kernel.processTable();
        ASSERT_TRUE(table.ok());
        EXPECT_TRUE(std::any_of(table->begin(), table->end(), [&](const ProcessEntry& entry) {
            return entry.pid == child.pid() && entry.shortName == name;
        }));
    }
}

TEST(LinuxKernel, SeveralReadersGiveWhatOneReaderGives)
{
    // Enough children of our own for the reading to be shared out.
    const std::string name = uniqueShortName("rd");
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < 600; ++i)
        children.push_back(std::make_unique<ChildProcess>(name));
    LinuxKernel one(TaskFilePolicy::CloseAfterRead);
    LinuxKernel several(TaskFilePolicy::CloseAfterRead, "/proc", TaskReaders::Several);
    const auto pids = several.taskIds();
    ASSERT_TRUE(pids.ok()) << pids.error().text;
    ASSERT_GE(pids->size(), children.size());
    for (const auto& child : children) {
        SCOPED_TRACE(child->pid());
        const auto read = several.taskInfo(child->pid());
        const auto expected = one.taskInfo(child->pid());
        ASSERT_TRUE(read.ok()) << read.error().text;
        ASSERT_TRUE(expected.ok()) << expected.error().text;
        EXPECT_EQ(read->shortName, name);
        EXPECT_EQ(read->startTime, expected->startTime);
        EXPECT_EQ(read->state, expected->state);
        EXPECT_EQ(read->effectiveUid, expected->effectiveUid);
        EXPECT_EQ(read->residentBytes, expected->residentBytes);
        EXPECT_EQ(read->virtualBytes, expected->virtualBytes);
        // Asked again, a task is read anew rather than handed out twice.
        const auto again = several.taskInfo(child->pid());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again->startTime, expected->startTime);
    }
    // A task the listing did not hold is read when asked: an ended one reads
    // as ended, as with one reader.
    const Pid ended = children.back()->pid();
    children.pop_back();
    ASSERT_TRUE(several.taskIds().ok());
    EXPECT_EQ(several.taskInfo(ended).error().code, ESRCH);
}

TEST(LinuxKernel, AnEndedTaskReadsAsEndedThroughItsKeptFile)
{
    LinuxKernel kernel;
    ChildProcess child(uniqueShortName("le"));
    ASSERT_TRUE(kernel.taskInfo(child.pid()).ok());  // keeps the stat file open
    ASSERT_TRUE(kernel.sendSignal(child.pid(), SIGKILL).ok());
    ASSERT_TRUE(child.endsWithin(std::chrono::seconds(10)));
    const auto task = kernel.taskInfo(child.pid());
    ASSERT_FALSE(task.ok());
    EXPECT_EQ(task.error().code, ESRCH);
}

// The proc entries of a non-dumpable task belong to root whatever user it runs as, so a uid taken
// from the owner of those files would be 0 here instead of 65534.
TEST(LinuxKernel, OwnerIsTheEffectiveUserOfANonDumpableTask)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a task of another user";
    constexpr Uid kNobody = 65534;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const bool dropped = ::setresuid(kNobody, kNobody, kNobody) == 0 && ::prctl(PR_SET_DUMPABLE, 0) == 0;
        // The byte is sent only after both calls, so a parent that has read it looks at a task
        // already in its final state; 0 tells that the drop failed.
        const char byte = dropped ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char dropped = 0;
    ASSERT_EQ(::read(ready[0], &dropped, 1), 1);
    ::close(ready[0]);

    LinuxKernel kernel;
    const auto task = kernel.taskInfo(pid);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Checked only now that the child is killed and reaped: a failed ASSERT returns at once and
    // would leave it paused.
    ASSERT_EQ(dropped, 1);
    ASSERT_TRUE(task.ok()) << task.error().text;
    EXPECT_EQ(task->effectiveUid, kNobody);
}

TEST(LinuxKernel, SignalTaskReachesOnlyTheTaskOfItsStartTime)
{
    LinuxKernel kernel;
    ChildProcess child(uniqueShortName("ls"));
    const auto task = kernel.taskInfo(child.pid());
    ASSERT_TRUE(task.ok()) << task.error().text;

    struct Row {
        Pid pid;
        std::uint64_t startTime;
        int code;
    };
    // A start time one off either way must miss, since a pid alone can be reused and only the two
    // together name a task. The signal is SIGKILL, so a row wrongly let through would end the
    // child, which running() below would show.
    for (const Row row : {Row{child.pid(), task->startTime + 1, ESRCH}, Row{child.pid(), task->startTime - 1, ESRCH},
                          Row{0, task->startTime, EINVAL}, Row{-1, task->startTime, EINVAL}}) {
        SCOPED_TRACE(std::to_string(row.pid) + " started at " + std::to_string(row.startTime));
        const auto refused = kernel.signalTask(row.pid, row.startTime, SIGKILL);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, row.code) << refused.error().text;
    }
    EXPECT_TRUE(child.running());

    ASSERT_TRUE(kernel.signalTask(child.pid(), task->startTime, SIGKILL).ok());
    ASSERT_TRUE(child.endsWithin(std::chrono::seconds(10)));
    const auto ended = kernel.signalTask(child.pid(), task->startTime, SIGKILL);
    ASSERT_FALSE(ended.ok());
    EXPECT_EQ(ended.error().code, ESRCH);
}

TEST(LinuxKernel, SignalTaskToAnotherUsersTaskIsRefusedWithEPERM)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a task of another user";
    constexpr Uid kNobody = 65534;
    const Pid self = ::getpid();
    // Read before the fork, so that the child already has the start time it must pass to
    // signalTask.
    const auto selfTask = LinuxKernel().taskInfo(self);
    ASSERT_TRUE(selfTask.ok());
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As nobody, probe this root test process with signal 0.
        int code = -1;
        // If the user cannot be changed, code stays -1, which the parent's check for EPERM
        // rejects; a probe that is let through gives 0 and fails it too.
        if (::setresuid(kNobody, kNobody, kNobody) == 0) {
            const auto probe = LinuxKernel().signalTask(self, selfTask->startTime, 0);
            code = probe.ok() ? 0 : probe.error().code;
        }
        (void)!::write(result[1], &code, sizeof code);
        ::_exit(0);
    }
    ::close(result[1]);
    int code = -1;
    ASSERT_EQ(::read(result[0], &code, sizeof code), static_cast<ssize_t>(sizeof code));
    ::close(result[0]);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(code, EPERM);
}

TEST(LinuxKernel, UserNamesSignalsAndMemory)
{
    LinuxKernel kernel;
    EXPECT_EQ(*kernel.userName(0), "root");
    // An id with no account is a success with an empty name, not an error.
    EXPECT_EQ(*kernel.userName(4'000'000'000u), "");
    // Every page of the block is touched: the process's peak resident size
    // grows by the whole block (a block only allocated stays unbacked).
    constexpr std::size_t kBlock = 128u << 20;
    const long peakBefore = peakResidentKb();
    EXPECT_TRUE(kernel.fillAndRelease(kBlock));
    // The block is 131072 kB, of which at least 117964 must show as growth; pages that only refill
    // room under the earlier peak do not raise it.
    EXPECT_GE(peakResidentKb() - peakBefore, static_cast<long>(kBlock >> 10) * 9 / 10);

    // The largest Pid lies above any that Linux hands out, so it is a valid number that finds no
    // task.
    struct Row {
        Pid pid;
        int code;
    };
    // 0 and -1 would reach this process's group and every process; they are
    // refused before kill(2) sees them (signal 0 only probes anyway).
    for (const Row row : {Row{std::numeric_limits<Pid>::max(), ESRCH}, Row{0, EINVAL}, Row{-1, EINVAL}}) {
        SCOPED_TRACE(row.pid);
        const auto signal = kernel.sendSignal(row.pid, 0);
        ASSERT_FALSE(signal.ok());
        EXPECT_EQ(signal.error().code, row.code);
    }
}

}  // namespace
}  // namespace kernel

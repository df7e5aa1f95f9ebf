// The core on the real kernel, with child processes of the test's own. The
// names carry this test's process id, so nothing else can match them.
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

#include "Classes/SysInfo.h"
#include "Platform/Kernel/LinuxKernel.h"
#include "tests/Support/ChildProcess.h"
#include "tests/SysLib/TempDir.h"

namespace {

using testing_support::ChildProcess;
using testing_support::uniqueShortName;
using testing_support::ZombieProcess;

constexpr std::size_t kChildResident = 16u << 20;

const ProcessInfo* findEntry(SysInfo& sysInfo, pid_t pid)
{
    for (int i = 0; i < sysInfo.retProcessNum(); ++i) {
        if (*sysInfo.retProcessInfo(i, SORT_BY_MEM) == pid)
            return sysInfo.retProcessInfo(i, SORT_BY_MEM);
    }
    return nullptr;
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::map<std::string, long> procMemInfoKb()
{
    std::ifstream file("/proc/meminfo");
    std::map<std::string, long> values;
    std::string key;
    long value = 0;
    std::string unit;
    while (file >> key >> value) {
        key.pop_back();  // the colon
        values[key] = value;
        std::getline(file, unit);
    }
    return values;
}

// A lists file of this test's own, removed once the SysInfo has read it.
class ListsFile {
public:
    ListsFile(const std::string& black, const std::string& white)
    {
        std::ofstream(m_path) << "<?xml version=\"1.0\"?>\n<processList>\n"
                              << "  <blackList><processName>" << black << "</processName></blackList>\n"
                              << "  <whiteList><processName>" << white << "</processName></whiteList>\n"
                              << "</processList>\n";
    }
    ListsFile(const ListsFile&) = delete;
    ListsFile& operator=(const ListsFile&) = delete;
    ~ListsFile() { std::filesystem::remove(m_path); }

    const char* path() const { return m_path.c_str(); }

private:
    std::filesystem::path m_path =
        std::filesystem::temp_directory_path() / ("ProcList-" + std::to_string(::getpid()) + ".xml");
};

class SysInfoLinuxTest : public testing::Test {
protected:
    // The lists' empty names end a process whose name is empty, so a test of
    // the clean only runs where no such process exists that it did not start.
    bool aProcessHasAnEmptyName()
    {
        const auto table = linuxKernel.processTable();
        return !table || std::any_of(table->begin(), table->end(),
                                     [](const kernel::ProcessEntry& process) { return process.shortName.empty(); });
    }

    kernel::LinuxKernel linuxKernel;
};

TEST_F(SysInfoLinuxTest, FindsChildrenWithTheirPidOwnerAndResidentSize)
{
    ChildProcess first(uniqueShortName("va"), kChildResident);
    ChildProcess second(uniqueShortName("vb"), kChildResident);
    SysInfo sysInfo(linuxKernel, "");
    sysInfo.updateInfo();

    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    for (const ChildProcess* child : {&first, &second}) {
        const ProcessInfo* entry = findEntry(sysInfo, child->pid());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->procName, uniqueShortName(child == &first ? "va" : "vb"));
        EXPECT_STREQ(entry->userName, std::string(account->pw_name).substr(0, 8).c_str());
        EXPECT_GE(entry->memSize, 16.0f);
        EXPECT_LT(entry->memSize, 256.0f);
        EXPECT_GE(entry->virtualSize, entry->memSize);
    }
    EXPECT_GT(sysInfo.retProcessNum(), 2);
}

TEST_F(SysInfoLinuxTest, GetPidFindsAChildByANameInAnotherLetterCase)
{
    ChildProcess child(uniqueShortName("vc"));
    SysInfo sysInfo(linuxKernel, "");
    EXPECT_EQ(sysInfo.getPid(upper(uniqueShortName("vc")).c_str()), child.pid());
    EXPECT_EQ(sysInfo.getPid(uniqueShortName("vz").c_str()), -1);
}

TEST_F(SysInfoLinuxTest, KillProcEndsTheChosenOfTwoSameNamedChildrenAndNoLaterHolderOfItsId)
{
    const std::string name = uniqueShortName("vd");
    ChildProcess first(name);
    ChildProcess second(name);
    SysInfo sysInfo(linuxKernel, "");
    sysInfo.updateInfo();
    ASSERT_NE(findEntry(sysInfo, second.pid()), nullptr);
    const ProcessInfo chosen = *findEntry(sysInfo, second.pid());

    // The same id with another start time stands for a later process that
    // got the id: it is refused, and the child lives.
    ProcessInfo later = chosen;
    later.startTime += 1;
    const base::Status refused = sysInfo.killProc(later);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ESRCH);
    EXPECT_TRUE(second.running());

    ASSERT_TRUE(sysInfo.killProc(chosen).ok());
    EXPECT_TRUE(second.endsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(first.running());
    const base::Status again = sysInfo.killProc(chosen);
    ASSERT_FALSE(again.ok()) << "ended and reaped";
    EXPECT_EQ(again.error().code, ESRCH);
}

TEST_F(SysInfoLinuxTest, AWhiteListedNameProtectsOnlyItselfNotANameDifferingInCase)
{
    const std::string lower = uniqueShortName("vk");
    const std::string upperName = upper(lower);
    ChildProcess listed(lower);
    ChildProcess other(upperName);
    const ListsFile lists("", lower);
    SysInfo sysInfo(linuxKernel, lists.path());
    sysInfo.updateInfo();
    ASSERT_NE(findEntry(sysInfo, other.pid()), nullptr);
    ASSERT_NE(findEntry(sysInfo, listed.pid()), nullptr);
    EXPECT_FALSE(sysInfo.checkProcName(findEntry(sysInfo, listed.pid())->procName));

    const ProcessInfo& chosen = *findEntry(sysInfo, other.pid());
    ASSERT_TRUE(sysInfo.checkProcName(chosen.procName));
    ASSERT_TRUE(sysInfo.killProc(chosen).ok());
    EXPECT_TRUE(other.endsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(listed.running());
}

TEST_F(SysInfoLinuxTest, KillBlackProcEndsABlackListedChildAndSparesAWhiteListedOne)
{
    if (aProcessHasAnEmptyName())
        GTEST_SKIP() << "a process has an empty name";
    const std::string blackName = "Ve" + std::to_string(::getpid()) + "X";
    const std::string whiteName = uniqueShortName("vw");
    ChildProcess black(blackName);
    ChildProcess white(whiteName);

    const ListsFile lists(lower(blackName), whiteName);
    SysInfo sysInfo(linuxKernel, lists.path());
    EXPECT_FALSE(sysInfo.checkProcName(whiteName.c_str()));

    sysInfo.killBlackProc();
    EXPECT_TRUE(black.endsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(white.running());
}

// A zombie has exited but keeps its name and id until its parent collects
// it; one earlier in /proc's order must not take the signal meant for the
// running process of that name. Ids are handed out rising, so a child
// started later comes later, unless the id counter wrapped in between.
TEST_F(SysInfoLinuxTest, TheCleanEndsTheRunningProcessOfABlackListedNameNotAZombieBeforeIt)
{
    if (aProcessHasAnEmptyName())
        GTEST_SKIP() << "a process has an empty name";
    const std::string name = "Vz" + std::to_string(::getpid()) + "Q";
    ZombieProcess zombie(name);
    ChildProcess running(name);
    if (zombie.pid() > running.pid())
        GTEST_SKIP() << "process ids wrapped: the zombie is not first";

    const ListsFile lists(lower(name), "");
    SysInfo sysInfo(linuxKernel, lists.path());
    EXPECT_EQ(sysInfo.getPid(name.c_str()), running.pid());
    sysInfo.killBlackProc();
    EXPECT_TRUE(running.endsWithin(std::chrono::seconds(10)));
}

TEST_F(SysInfoLinuxTest, KillProcByNameEndsTheFirstRunningOfTwoSameNamedChildrenPassingOverAZombie)
{
    const std::string name = uniqueShortName("vn");
    ZombieProcess zombie(name);
    ChildProcess first(name);
    ChildProcess second(name);
    if (zombie.pid() > first.pid() || first.pid() > second.pid())
        GTEST_SKIP() << "process ids wrapped: the children are not in the order started";
    SysInfo sysInfo(linuxKernel, "");

    EXPECT_EQ(sysInfo.killProcByName(upper(name).c_str()), 1);
    EXPECT_TRUE(first.endsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(second.running());
    EXPECT_EQ(sysInfo.killProcByName(name.c_str()), 1);
    EXPECT_TRUE(second.endsWithin(std::chrono::seconds(10)));
    EXPECT_EQ(sysInfo.killProcByName(name.c_str()), 0) << "only the zombie is left";
}

// The MB figures of the core beside those of /proc/meminfo read just
// before and just after it. Those the kernel states itself must lie between
// the two, within rounding. Which lines make up wired memory is the
// kernel layer's choice, pinned on a fixture by its own test; here wired
// memory only has to fit in what is neither free nor on the page lists,
// and used memory to be the sum of the core's own parts.
std::string disagreement(SysInfo& sysInfo)
{
    auto before = procMemInfoKb();
    sysInfo.updateInfo();
    auto after = procMemInfoKb();
    const auto offTheListsKb = [](std::map<std::string, long>& kb) {
        return kb["MemTotal"] - kb["MemFree"] - kb["Active"] - kb["Inactive"];
    };
    const MemInfo& mem = *sysInfo.retMemInfo();
    const int parts = sysInfo.retActiveMem() + sysInfo.retInactiveMem() + sysInfo.retWiredMem();
    const std::tuple<const char*, long, long, long> figures[] = {
        {"total", mem.totalMem, before["MemTotal"] >> 10, after["MemTotal"] >> 10},
        {"free", mem.freeMem, before["MemFree"] >> 10, after["MemFree"] >> 10},
        {"active", sysInfo.retActiveMem(), before["Active"] >> 10, after["Active"] >> 10},
        {"inactive", sysInfo.retInactiveMem(), before["Inactive"] >> 10, after["Inactive"] >> 10},
        // Each part is cut down to whole MB on its own, the sum only once.
        {"used", mem.usedMem, parts, parts + 2},
        {"wired", sysInfo.retWiredMem(), 0, std::max(offTheListsKb(before), offTheListsKb(after)) >> 10},
    };
    std::string text;
    for (const auto& [name, mb, lowMb, highMb] : figures) {
        const long low = std::min(lowMb, highMb) - 1;
        const long high = std::max(lowMb, highMb) + 1;
        if (mb < low || mb > high)
            text += std::string(name) + " " + std::to_string(mb) + " MB outside [" + std::to_string(low) + ", " +
                    std::to_string(high) + "]; ";
    }
    return text;
}

TEST_F(SysInfoLinuxTest, HostFiguresAgreeWithProcMeminfo)
{
    SysInfo sysInfo(linuxKernel, "");
    // A busy machine can move its figures between the reads; a wrong figure
    // disagrees on every attempt.
    std::string text;
    for (int attempt = 0; attempt < 20; ++attempt) {
        text = disagreement(sysInfo);
        if (text.empty())
            break;
    }
    EXPECT_EQ(text, "");
    EXPECT_GT(sysInfo.retMemInfo()->totalMem, sysInfo.retMemInfo()->usedMem);
}

// ---- Tasks the walk cannot show

// A stat line of the kind the kernel writes, for task `pid` in `state`.
std::string statLine(int pid, char state)
{
    return std::to_string(pid) + " (task" + std::to_string(pid) + ") " + state +
           " 1 7 7 0 -1 4194560 900 0 0 0 250 75 0 0 20 0 1 0 123456 5368709120 1048576 18446744073709551615 1 1 0 0 "
           "0 0 0 4096 134234626 0 0 0 17 3 0 0 0 0 0\n";
}

// The ids listed after a bare walk, which does not build the orders.
std::vector<kernel::Pid> pidsInTable(SysInfo& sysInfo)
{
    sysInfo.sortProcByName();
    std::vector<kernel::Pid> pids;
    for (int i = 0; i < sysInfo.retProcessNum(); ++i)
        pids.push_back(sysInfo.retProcessInfo(i, SORT_BY_NAME)->pid);
    return pids;
}

TEST(SysInfoLinuxFixture, ATaskThatCannotBeReadOrIsAZombieIsLeftOutAndTheRestListed)
{
    TempDir proc;
    for (const int pid : {7, 8, 9})
        std::filesystem::create_directory(proc.path(std::to_string(pid)).getData());
    proc.write("7/stat", statLine(7, 'S'));
    proc.write("7/statm", "1310720 4 1000 100 0 200000 0\n");
    // A statm that no one can read, root included: reading a directory fails.
    proc.write("8/stat", statLine(8, 'R'));
    std::filesystem::create_directory(proc.path("8/statm").getData());
    proc.write("9/stat", statLine(9, 'Z'));
    proc.write("9/statm", "0 0 0 0 0 0 0\n");

    kernel::LinuxKernel fixtureKernel(kernel::TaskFilePolicy::CloseAfterRead, proc.path("").getData());
    SysInfo sysInfo(fixtureKernel, "");
    EXPECT_EQ(sysInfo.getAllProcessInfo(), 0);
    EXPECT_EQ(sysInfo.retProcessNum(), 1);
    EXPECT_EQ(pidsInTable(sysInfo), std::vector<kernel::Pid>{7});
    // The look-up by name needs only the stat file, and passes over the zombie.
    EXPECT_EQ(sysInfo.getPid("TASK8"), 8);
    EXPECT_EQ(sysInfo.getPid("task9"), -1);
}

TEST_F(SysInfoLinuxTest, AnExitedChildNotYetReapedIsNotListed)
{
    const ZombieProcess zombie(uniqueShortName("vy"));
    const auto task = linuxKernel.taskInfo(zombie.pid());
    SysInfo sysInfo(linuxKernel, "");
    sysInfo.updateInfo();

    ASSERT_TRUE(task.ok()) << task.error().text;
    EXPECT_EQ(task->state, kernel::RunState::Zombie) << "the kernel layer still reports it";
    EXPECT_EQ(findEntry(sysInfo, zombie.pid()), nullptr);
    EXPECT_NE(findEntry(sysInfo, ::getpid()), nullptr);
}

// What a reader of user `nobody` finds on a proc mounted with `option`, in a
// mount namespace of its own: "" when the walk succeeds and lists exactly
// nobody's tasks (its own and a child's), a text saying what went wrong
// otherwise, or "skip: ..." when the machine allows no such mount.
std::string walkAsNobodyOn(const char* option, const std::string& mountPoint)
{
    constexpr uid_t kNobody = 65534;
    int report[2];
    if (::pipe(report) != 0)
        return "pipe failed";
    const pid_t reader = ::fork();
    if (reader < 0)
        return "fork failed";
    if (reader == 0) {
        ::close(report[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::string text;
        const auto fail = [&](const std::string& what) { text = what + ": " + std::strerror(errno); };
        pid_t sibling = -1;
        int ready[2] = {-1, -1};
        if (::unshare(CLONE_NEWNS) != 0) {
            fail("skip: unshare(CLONE_NEWNS)");
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            fail("skip: making mounts private");
        } else if (::mount("proc", mountPoint.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, option) != 0) {
            fail(std::string("skip: mounting proc with ") + option);
        } else if (::pipe(ready) != 0 || (sibling = ::fork()) < 0) {
            fail("starting a task of nobody");
        } else if (sibling == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Changing users makes a task non-dumpable, which hidepid hides
            // even from its own user; a task nobody started would not be.
            const char byte = ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                                      ::setresuid(kNobody, kNobody, kNobody) == 0 &&
                                      ::prctl(PR_SET_DUMPABLE, 1) == 0
                                  ? 1
                                  : 0;
            (void)!::write(ready[1], &byte, 1);
            for (;;)
                ::pause();
        } else {
            char started = 0;
            if (::read(ready[0], &started, 1) != 1 || !started) {
                text = "the task of nobody did not start";
            } else if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                       ::setresuid(kNobody, kNobody, kNobody) != 0 || ::prctl(PR_SET_DUMPABLE, 1) != 0) {
                fail("becoming nobody");
            } else try {
                kernel::LinuxKernel hiddenKernel(kernel::TaskFilePolicy::KeepOpen, mountPoint);
                SysInfo sysInfo(hiddenKernel, "");
                if (sysInfo.getAllProcessInfo() != 0)
                    text += "the walk failed; ";
                const std::vector<kernel::Pid> listed = pidsInTable(sysInfo);
                for (const kernel::Pid own : {::getpid(), sibling}) {
                    if (std::find(listed.begin(), listed.end(), own) == listed.end())
                        text += "own task " + std::to_string(own) + " not listed; ";
                }
                // The look-up by name reads the same table.
                const auto table = hiddenKernel.processTable();
                if (!table || std::none_of(table->begin(), table->end(), [&](const kernel::ProcessEntry& entry) {
                        return entry.pid == sibling;
                    }))
                    text += "the process table misses own task " + std::to_string(sibling) + "; ";
                for (const kernel::Pid pid : listed) {
                    const auto task = hiddenKernel.taskInfo(pid);
                    if (!task || task->effectiveUid != kNobody)
                        text += "task " + std::to_string(pid) + " of another user listed; ";
                }
            } catch (const std::exception& error) {
                // Nothing may leave this process but its report.
                text += std::string("exception: ") + error.what();
            }
            ::kill(sibling, SIGKILL);
            ::waitpid(sibling, nullptr, 0);
        }
        (void)!::write(report[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(reader, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "the reader did not exit cleanly";
    return text;
}

TEST(SysInfoLinuxHiddenPids, ANonRootReaderOfARestrictedProcSeesItsOwnTasks)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a private proc and to become another user";
    // hidepid=1 lists every task but closes other users' files; hidepid=2
    // also leaves their entries out.
    for (const char* option : {"hidepid=1", "hidepid=2"}) {
        SCOPED_TRACE(option);
        TempDir mountPoint;
        // The reader, once nobody, must be able to reach the mount point.
        ::chmod(mountPoint.path("").getData(), 0755);
        const std::string text = walkAsNobodyOn(option, mountPoint.path("").getData());
        if (text.rfind("skip: ", 0) == 0)
            GTEST_SKIP() << text.substr(6);
        EXPECT_EQ(text, "");
    }
}

}  // namespace

// The core on the real kernel, with child processes of the test's own. The
// names carry this test's process id, so nothing else can match them.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "Classes/SysInfo.h"
#include "Platform/Kernel/LinuxKernel.h"
#include "tests/Support/ChildProcess.h"

namespace {

using testing_support::ChildProcess;
using testing_support::uniqueShortName;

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

class SysInfoLinuxTest : public testing::Test {
protected:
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
    const kernel::Status refused = sysInfo.killProc(later);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ESRCH);
    EXPECT_TRUE(second.running());

    ASSERT_TRUE(sysInfo.killProc(chosen).ok());
    EXPECT_TRUE(second.endsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(first.running());
    const kernel::Status again = sysInfo.killProc(chosen);
    ASSERT_FALSE(again.ok()) << "ended and reaped";
    EXPECT_EQ(again.error().code, ESRCH);
}

TEST_F(SysInfoLinuxTest, AWhiteListedNameProtectsOnlyItselfNotANameDifferingInCase)
{
    const std::string lower = uniqueShortName("vk");
    const std::string upperName = upper(lower);
    ChildProcess listed(lower);
    ChildProcess other(upperName);
    const auto lists = std::filesystem::temp_directory_path() / ("ProcList-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(lists) << "<?xml version=\"1.0\"?>\n<processList><whiteList><processName>" << lower
                         << "</processName></whiteList></processList>\n";
    SysInfo sysInfo(linuxKernel, lists.c_str());
    std::filesystem::remove(lists);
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
    // The lists' empty names end a process whose name is empty; only run
    // where no such process exists that this test did not start.
    for (const auto& process : *linuxKernel.processTable()) {
        if (process.shortName.empty())
            GTEST_SKIP() << "process " << process.pid << " has an empty name";
    }
    const std::string blackName = "Ve" + std::to_string(::getpid()) + "X";
    const std::string whiteName = uniqueShortName("vw");
    ChildProcess black(blackName);
    ChildProcess white(whiteName);

    const auto lists = std::filesystem::temp_directory_path() / ("ProcList-" + std::to_string(::getpid()) + ".xml");
    {
        std::string lowerBlack = blackName;
        std::transform(lowerBlack.begin(), lowerBlack.end(), lowerBlack.begin(), ::tolower);
        std::ofstream(lists) << "<?xml version=\"1.0\"?>\n<processList>\n"
                             << "  <blackList><processName>" << lowerBlack << "</processName></blackList>\n"
                             << "  <whiteList><processName>" << whiteName << "</processName></whiteList>\n"
                             << "</processList>\n";
    }
    SysInfo sysInfo(linuxKernel, lists.c_str());
    std::filesystem::remove(lists);
    EXPECT_FALSE(sysInfo.checkProcName(whiteName.c_str()));

    sysInfo.killBlackProc();
    EXPECT_TRUE(black.endsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(white.running());
}

// The MB figures of the core beside those of /proc/meminfo read just
// before and just after it; each must lie between the two, within rounding.
std::string disagreement(SysInfo& sysInfo)
{
    auto before = procMemInfoKb();
    sysInfo.updateInfo();
    auto after = procMemInfoKb();
    const auto wiredKb = [](std::map<std::string, long>& kb) {
        return kb["Unevictable"] + kb["SUnreclaim"] + kb["KernelStack"] + kb["PageTables"];
    };
    const auto usedKb = [&](std::map<std::string, long>& kb) { return kb["Active"] + kb["Inactive"] + wiredKb(kb); };
    const MemInfo& mem = *sysInfo.retMemInfo();
    const std::tuple<const char*, int, long, long> figures[] = {
        {"total", mem.totalMem, before["MemTotal"], after["MemTotal"]},
        {"free", mem.freeMem, before["MemFree"], after["MemFree"]},
        {"used", mem.usedMem, usedKb(before), usedKb(after)},
        {"active", sysInfo.retActiveMem(), before["Active"], after["Active"]},
        {"inactive", sysInfo.retInactiveMem(), before["Inactive"], after["Inactive"]},
        {"wired", sysInfo.retWiredMem(), wiredKb(before), wiredKb(after)},
    };
    std::string text;
    for (const auto& [name, mb, beforeKb, afterKb] : figures) {
        const long low = (std::min(beforeKb, afterKb) >> 10) - 1;
        const long high = (std::max(beforeKb, afterKb) >> 10) + 1;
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

}  // namespace

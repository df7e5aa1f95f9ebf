#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <csignal>

#include "tests/SysLib/TempDir.h"

#include "tests/Classes/SysInfoFixture.h"

namespace sysinfo_test {
namespace {

constexpr const char* kNotParsed = "document Info.plist not parsed successfully. \n";

using Signals = std::vector<std::pair<kernel::Pid, int>>;

TEST_F(SysInfoTest, TheWhiteListProtectsExactNamesOnly)
{
    EXPECT_EQ(stderrOf([&] { sysInfo(dataFile("ProcList.xml")); }), "");
    struct Row {
        const char* name;
        bool mayEnd;
    };
    const Row rows[] = {
        {"SpringBoard", false},
        {"springboard", true},   // case matters
        {"mediaserverd", false}, // the second white list counts too
        {"MediaServerD", true},  // a lower-case name does not protect mixed case
        {"a&b & c", false},      // CDATA and character entities are text
        {"nested is ignored", true},
        {"outside is ignored", true},
        {"MobileMail", true},
        {"", false},  // the list's empty names
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sysInfo().checkProcName(row.name), row.mayEnd);
    }
}

TEST_F(SysInfoTest, KillBlackProcEndsTheFirstProcessOfEachBlackName)
{
    fake.addTask(makeTask(10, "MediaServerD"));  // black and white: still ended
    fake.addTask(makeTask(11, "mediaserverd"));  // second of that name: spared
    fake.addTask(makeTask(12, "MobileMail"));    // the list's name starts with a space
    fake.addTask(makeTask(13, "two words"));
    fake.addTask(makeTask(14, "SpringBoard"));
    fake.addTask(makeTask(15, ""));  // matched by the empty names
    sysInfo(dataFile("ProcList.xml"));
    sysInfo().updateInfo();
    EXPECT_TRUE(entryOf(11)->inWhiteList);
    EXPECT_FALSE(entryOf(10)->inWhiteList);

    sysInfo().killBlackProc();
    EXPECT_EQ(fake.signalsSent(), (Signals{{15, SIGKILL}, {10, SIGKILL}, {13, SIGKILL}}));
}

// Without its white list nothing is known to be safe to end: a lists file
// that cannot be used turns ending processes off, and says which file and
// why besides the lists' own message.
TEST_F(SysInfoTest, AListsFileThatCannotBeUsedEndsNothing)
{
    TempDir dir;
    const std::string sound = "<processList><blackList><processName>x</processName></blackList>"
                              "<whiteList><processName>systemd</processName></whiteList></processList>";
    std::string typo = sound;
    typo.replace(typo.rfind("</processName>"), 14, "</processname>");
    ::mkfifo(dir.path("fifo").getData(), 0644);
    ::chmod(dir.write("shared.xml", sound).getData(), 0666);
    struct Row {
        std::string file;
        const char* message;
        const char* reason;
    };
    const Row rows[] = {
        {dataFile("WrongRoot.xml"), "wrong processList xml\n", "root element is not processList"},
        {dataFile("Malformed.xml"), kNotParsed, "line 3: Premature end of data"},
        {dataFile("Absent.xml"), kNotParsed, "No such file or directory"},
        // A document without a root element is not well-formed XML, so it
        // fails in the parser before the root is looked at.
        {dataFile("NoRoot.xml"), kNotParsed, "line 3: Start tag expected"},
        {dir.write("typo.xml", typo).getData(), kNotParsed, "mismatch: processName line 1 and processname"},
        {dir.write("truncated.xml", sound.substr(0, sound.size() / 2)).getData(), kNotParsed, "Premature end"},
        {dir.write("empty.xml", "").getData(), kNotParsed, "is empty"},
        {dir.path("fifo").getData(), kNotParsed, "is not a regular file"},
        {dir.path("shared.xml").getData(), kNotParsed, "may be changed by others"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        kernel::FakeKernel kernel;
        kernel.addTask(makeTask(1, "x"));
        kernel.addTask(makeTask(2, "systemd"));
        std::unique_ptr<SysInfo> info;
        EXPECT_EQ(stderrOf([&] { info = std::make_unique<SysInfo>(kernel, row.file.c_str()); }), row.message);
        EXPECT_FALSE(info->getProcList());
        EXPECT_EQ(info->procListFault().rfind(row.file + ": ", 0), 0u) << info->procListFault();
        EXPECT_NE(info->procListFault().find(row.reason), std::string::npos) << info->procListFault();
        for (const char* name : {"x", "systemd", ""})
            EXPECT_FALSE(info->checkProcName(name)) << name;
        info->killBlackProc();
        EXPECT_EQ(info->killProcByName("systemd"), 0);
        info->updateInfo();
        const auto ended = info->killProc(*info->retProcessInfo(0, SORT_BY_NAME));
        ASSERT_FALSE(ended);
        EXPECT_EQ(ended.error().code, EPERM);
        EXPECT_TRUE(kernel.signalsSent().empty());
    }
}

TEST_F(SysInfoTest, EntitiesInTheListsFileAreNeverSubstituted)
{
    // External and internal entity references are left out of the names.
    EXPECT_EQ(stderrOf([&] { sysInfo(dataFile("Entities.xml")); }), "");
    EXPECT_FALSE(sysInfo().checkProcName("ab"));
    EXPECT_FALSE(sysInfo().checkProcName("cd"));
    EXPECT_TRUE(sysInfo().checkProcName("cexpandedd"));

    // An entity expansion bomb is refused by the parser's own limits.
    kernel::FakeKernel kernel;
    std::unique_ptr<SysInfo> info;
    EXPECT_EQ(stderrOf([&] { info = std::make_unique<SysInfo>(kernel, dataFile("Laughs.xml").c_str()); }), kNotParsed);
    EXPECT_NE(info->procListFault().find("Laughs.xml: line"), std::string::npos) << info->procListFault();
}

}  // namespace
}  // namespace sysinfo_test

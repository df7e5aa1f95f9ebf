#include <gtest/gtest.h>

#include <csignal>

#include "tests/Classes/SysInfoFixture.h"

namespace sysinfo_test {
namespace {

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

TEST_F(SysInfoTest, ARejectedListsFileLeavesOnlyTheEmptyNames)
{
    struct Row {
        const char* file;
        const char* message;
    };
    const Row rows[] = {
        {"WrongRoot.xml", "wrong processList xml\n"},
        {"Malformed.xml", "document Info.plist not parsed successfully. \n"},
        {"Absent.xml", "document Info.plist not parsed successfully. \n"},
        // A document without a root element is not well-formed XML, so it
        // fails in the parser before the root is looked at.
        {"NoRoot.xml", "document Info.plist not parsed successfully. \n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        kernel::FakeKernel kernel;
        kernel.addTask(makeTask(1, "x"));
        std::unique_ptr<SysInfo> info;
        EXPECT_EQ(stderrOf([&] { info = std::make_unique<SysInfo>(kernel, dataFile(row.file).c_str()); }), row.message);
        EXPECT_FALSE(info->getProcList());
        EXPECT_TRUE(info->checkProcName("x"));
        EXPECT_FALSE(info->checkProcName(""));
        info->killBlackProc();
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
    EXPECT_EQ(stderrOf([&] { info = std::make_unique<SysInfo>(kernel, dataFile("Laughs.xml").c_str()); }),
              "document Info.plist not parsed successfully. \n");
}

}  // namespace
}  // namespace sysinfo_test

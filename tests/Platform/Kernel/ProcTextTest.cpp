#include "Platform/Kernel/ProcText.h"

#include <gtest/gtest.h>

namespace kernel {
namespace {

TEST(ParseStat, NamesAndFields)
{
    // In each row 11 and 22 are fields 14 and 15 counted from the pid, 333 is field 22 and 4444
    // field 23. The name counts as one field however many spaces it holds, and the kworker name is
    // cut to 15 characters.
    struct Row {
        std::string_view line;
        std::string_view name;
        RunState state;
    };
    const Row rows[] = {
        {"7 (bash) S 1 7 7 0 -1 0 0 0 0 0 11 22 0 0 20 0 1 0 333 4444 55 0", "bash", RunState::Sleeping},
        // A name may hold spaces and parentheses; only the last ")" ends it.
        {"7 (a) (b c) R 1 7 7 0 -1 0 0 0 0 0 11 22 0 0 20 0 1 0 333 4444 55 0", "a) (b c", RunState::Running},
        // Kernel threads show longer names than the kernel keeps for matching.
        {"7 (kworker/0:1-events_power) I 2 0 0 0 -1 0 0 0 0 0 11 22 0 0 20 0 1 0 333 4444 55 0",
         "kworker/0:1-eve", RunState::Idle},
        {"7 () Z 1 7 7 0 -1 0 0 0 0 0 11 22 0 0 20 0 1 0 333 4444 55 0", "", RunState::Zombie},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const auto stat = parseStat(row.line);
        ASSERT_TRUE(stat.ok()) << stat.error().text;
        EXPECT_EQ(stat->pid, 7);
        EXPECT_EQ(stat->shortName, row.name);
        EXPECT_EQ(stat->state, row.state);
        EXPECT_EQ(stat->userTicks, 11u);
        EXPECT_EQ(stat->systemTicks, 22u);
        EXPECT_EQ(stat->startTime, 333u);
        EXPECT_EQ(stat->virtualBytes, 4444u);
    }
}

TEST(ParseStat, SizesBeyond32Bits)
{
    // The virtual size is 2^33 bytes; kept in 32 bits it would come out as 0.
    const auto stat = parseStat("9 (big) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 1 8589934592 2097152 0");
    ASSERT_TRUE(stat.ok());
    EXPECT_EQ(stat->virtualBytes, 8589934592u);
}

TEST(ParseStatmResident, SecondFigure)
{
    EXPECT_EQ(*parseStatmResident("3000000 2097152 300 20 0 900 0\n"), 2097152u);
    for (const std::string_view text : {"", "12", "12 x 3"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseStatmResident(text).ok());
    }
}

TEST(ParseStat, RejectsMalformedLines)
{
    // In turn: nothing, no parentheses, too few fields, a pid that is no number, and a negative
    // tick count, which a careless unsigned conversion would turn into a huge value.
    for (const std::string_view line : {"", "7 bash S 1", "7 (bash) S 1 7 7", "x (bash) S 1 7 7 0 -1 0 0 0 0 0 11 22 0 0 20 0 1 0 333 4444 55",
                                        "7 (bash) S 1 7 7 0 -1 0 0 0 0 0 11 -22 0 0 20 0 1 0 333 4444 55"}) {
        SCOPED_TRACE(line);
        const auto stat = parseStat(line);
        ASSERT_FALSE(stat.ok());
        EXPECT_EQ(stat.error().code, EINVAL);
    }
}

TEST(ParseEffectiveUid, SecondFigureOfTheUidLine)
{
    struct Row {
        std::string_view status;
        std::optional<Uid> uid;
    };
    // Real and effective ids differ where it matters: 1000 then 0 must give 0. RealUid must not be
    // taken for Uid, and a line with one figure gives nothing.
    const Row rows[] = {
        {"Name:\tx\nUid:\t1000\t0\t0\t0\nGid:\t0\t0\t0\t0\n", 0u},
        {"Uid:\t0\t65534\t65534\t65534\n", 65534u},
        {"Name:\tx\nRealUid:\t5 6\n", std::nullopt},
        {"Name:\tx\nUid:\t1000\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(parseEffectiveUid(row.status), row.uid);
    }
}

TEST(ParseMemInfo, ReadsTheFiguresAndNeedsEachOne)
{
    const std::string_view text =
        "MemTotal: 100 kB\nMemFree: 1 kB\nActive: 2 kB\nInactive: 3 kB\nActive(anon): 99 kB\n"
        "Unevictable: 4 kB\nSUnreclaim: 5 kB\nKernelStack: 6 kB\nPageTables: 7 kB\n";
    const auto info = parseMemInfo(text);
    ASSERT_TRUE(info.ok()) << info.error().text;
    EXPECT_EQ(info->memFree, 1u);
    EXPECT_EQ(info->active, 2u);
    EXPECT_EQ(info->inactive, 3u);
    EXPECT_EQ(info->unevictable + info->slabUnreclaimable + info->kernelStack + info->pageTables, 22u);
    // Kernels before 3.14 have no MemAvailable, and some have no swap lines.
    EXPECT_EQ(info->memAvailable, std::nullopt);
    EXPECT_EQ(info->swapTotal, std::nullopt);

    const auto withReserves = parseMemInfo(std::string(text) + "MemAvailable: 8 kB\nSwapTotal: 9 kB\nSwapFree: 0 kB\n");
    ASSERT_TRUE(withReserves.ok()) << withReserves.error().text;
    EXPECT_EQ(withReserves->memAvailable, 8u);
    EXPECT_EQ(withReserves->swapTotal, 9u);
    EXPECT_EQ(withReserves->swapFree, 0u);
    EXPECT_FALSE(parseMemInfo(std::string(text) + "MemAvailable: lots\n").ok());

    const auto missing = parseMemInfo("MemFree: 1 kB\nActive: 2 kB\n");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().text.find("Inactive"), std::string::npos);
}

TEST(ParseCpuTicks, FoldsInterruptsIntoSystemAndIoWaitIntoIdle)
{
    // System is 300 + 6 + 7 = 313 and idle is 4000 + 50 = 4050; the 8 that follows is in neither,
    // and the cpu0 line is not added in.
    const auto ticks = parseCpuTicks("cpu  100 20 300 4000 50 6 7 8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\n");
    ASSERT_TRUE(ticks.ok());
    EXPECT_EQ(ticks->user, 100u);
    EXPECT_EQ(ticks->nice, 20u);
    EXPECT_EQ(ticks->system, 313u);
    EXPECT_EQ(ticks->idle, 4050u);

    EXPECT_FALSE(parseCpuTicks("intr 1 2\n").ok());
    EXPECT_FALSE(parseCpuTicks("cpu  1 2 3\n").ok());
}

}  // namespace
}  // namespace kernel

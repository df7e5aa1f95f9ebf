#include "Classes/SnapshotReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Classes/SnapshotJson.h"
#include "tests/Classes/SysInfoFixture.h"

namespace sysinfo_test {
namespace {

TEST(SnapshotArgs, OptionsAndClearErrors)
{
    std::string error;
    const auto options = parseSnapshotArgs({"--sort=name", "--filter", "Safari", "--cpu", "--json", "--lists=/x.xml"}, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->order, SORT_BY_NAME);
    EXPECT_EQ(options->nameFilter, "Safari");
    EXPECT_TRUE(options->cpuShares);
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->procListPath, "/x.xml");
    EXPECT_EQ(parseSnapshotArgs({}, error)->order, SORT_BY_MEM);
    EXPECT_TRUE(parseSnapshotArgs({"--openmetrics"}, error)->openMetrics);

    struct Row {
        std::vector<std::string> args;
        std::string error;
    };
    const Row rows[] = {
        {{"--sort=size"}, "--sort takes mem or name, not \"size\""},
        {{"--filter"}, "unknown or incomplete option \"--filter\""},
        {{"-x"}, "unknown or incomplete option \"-x\""},
        {{"--openmetrics", "--sort=name"}, "--openmetrics takes no other option"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_FALSE(parseSnapshotArgs(row.args, error).has_value());
        EXPECT_EQ(error, row.error);
    }
}

class SnapshotTest : public SysInfoTest {
protected:
    SnapshotTest()
    {
        fake.physicalBytes = 1ull << 30;
        fake.pages = {.free = 2560, .active = 5120, .inactive = 256, .wired = 512};
        fake.addTask(makeTask(1, "launchd", 12.5, 30));
        fake.addTask(makeTask(2, "MobileSafari", 40, 10, 501));
        fake.addTask(makeTask(3, "safarisyncd", 2, 60));
    }
};

TEST_F(SnapshotTest, TextInTheProcessPageFormats)
{
    SnapshotOptions options;
    options.nameFilter = "SAFARI";
    const std::string text = snapshotText(takeSnapshot(sysInfo(), fake, options));
    EXPECT_EQ(text,
              "Memory: total 1024 MB, used 23 MB, free 10 MB (active 20 MB, inactive 1 MB, wired 2 MB)\n"
              "NAME             DETAILS                                MEMORY          CPU\n"
              "MobileSafari     ID:2 USER:mobile                      40.00MB   CPU:10.00%\n"
              "safarisyncd      ID:3 USER:root                         2.00MB   CPU:60.00%\n");
    EXPECT_TRUE(fake.sleeps().empty());
}

TEST_F(SnapshotTest, JsonByNameWithTheCpuSplitOfTwoRefreshes)
{
    SnapshotOptions options;
    options.order = SORT_BY_NAME;
    options.cpuShares = true;
    fake.ticks = {.user = 100, .nice = 0, .system = 100, .idle = 100};
    fake.whileSleeping = [&](std::chrono::seconds) { fake.ticks = {.user = 120, .nice = 10, .system = 110, .idle = 160}; };
    const Snapshot snapshot = takeSnapshot(sysInfo(), fake, options);
    EXPECT_EQ(fake.sleeps(), std::vector<std::chrono::seconds>{std::chrono::seconds(1)});

    const auto json = nlohmann::json::parse(snapshotJson(snapshot));
    EXPECT_EQ(json["memory"]["totalMB"], 1024);
    EXPECT_EQ(json["memory"]["freeMB"], 10);
    ASSERT_EQ(json["processes"].size(), 3u);
    EXPECT_EQ(json["processes"][0]["name"], "launchd");
    EXPECT_EQ(json["processes"][1]["name"], "MobileSafari");
    EXPECT_EQ(json["processes"][1]["user"], "mobile");
    EXPECT_EQ(json["processes"][1]["pid"], 2);
    EXPECT_FLOAT_EQ(json["processes"][1]["memoryMB"].get<float>(), 40.0f);
    EXPECT_FLOAT_EQ(json["cpu"]["user"].get<float>(), 30.0f);
    EXPECT_FLOAT_EQ(json["cpu"]["system"].get<float>(), 10.0f);
    EXPECT_FLOAT_EQ(json["cpu"]["idle"].get<float>(), 60.0f);
}

}  // namespace
}  // namespace sysinfo_test

#include "Classes/SnapshotReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "Classes/SnapshotJson.h"
#include "tests/Classes/SysInfoFixture.h"

namespace sysinfo_test {
namespace {

TEST(SnapshotArgs, OptionsAndClearErrors)
{
    std::string error;
    // Covers both ways of passing a value: joined with an equals sign, and as the argument that
    // follows.
    const auto options = parseSnapshotArgs({"--sort=name", "--filter", "Safari", "--cpu", "--json", "--lists=/x.xml"}, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->order, SORT_BY_NAME);
    EXPECT_EQ(options->nameFilter, "Safari");
    EXPECT_TRUE(options->cpuShares);
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->procListPath, "/x.xml");
    // With no arguments parsing still succeeds and the order defaults to memory.
    EXPECT_EQ(parseSnapshotArgs({}, error)->order, SORT_BY_MEM);
    EXPECT_TRUE(parseSnapshotArgs({"--openmetrics"}, error)->openMetrics);

    struct Row {
        std::vector<std::string> args;
        std::string error;
    };
    // An option lacking its value gets the same message as an unknown one, and --openmetrics is
    // refused alongside any other option.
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
        // Counted in pages of 4096 bytes: 2560 free pages are 10 MB, 5120 active 20 MB, 256
        // inactive 1 MB and 512 wired 2 MB. Used memory is the last three together, 23 MB.
        fake.pages = {.free = 2560, .active = 5120, .inactive = 256, .wired = 512};
        fake.addTask(makeTask(1, "launchd", 12.5, 30));
        fake.addTask(makeTask(2, "MobileSafari", 40, 10, 501));
        fake.addTask(makeTask(3, "safarisyncd", 2, 60));
    }
};

TEST_F(SnapshotTest, TextInTheProcessPageFormats)
{
    SnapshotOptions options;
    // The filter ignores case and narrows only the rows. CPU shares still count the hidden
    // launchd: the loads 30, 10 and 60 add up to 100, so MobileSafari shows 10.00% and not 10 of
    // 70.
    options.nameFilter = "SAFARI";
    const std::string text = snapshotText(takeSnapshot(sysInfo(), fake, options));
    EXPECT_EQ(text,
              "Memory: total 1024 MB, used 23 MB, free 10 MB (active 20 MB, inactive 1 MB, wired 2 MB)\n"
              "NAME             DETAILS                                MEMORY          CPU\n"
              "MobileSafari     ID:2 USER:mobile                      40.00MB   CPU:10.00%\n"
              "safarisyncd      ID:3 USER:root                         2.00MB   CPU:60.00%\n");
    // Without cpuShares one reading is enough, so taking the snapshot must not wait.
    EXPECT_TRUE(fake.sleeps().empty());
}

// Any user names their own processes: on a terminal a name must not clear
// the screen, hide the rows after it or forge one. The JSON keeps names as
// before: its string escapes are safe (and invalid UTF-8 is U+FFFD there).
TEST_F(SnapshotTest, NamesReachTheTerminalEscapedAsPsShowsThem)
{
    struct Row {
        std::string name;
        std::string shown;
        bool utf8 = true;
    };
    const Row rows[] = {
        {"\x1b[2J\x1b[8mvmhide", "?[2J?[8mvmhide"},
        {"a\rb", "a?b"},
        {"forged\n9 x", "forged?9 x"},
        {"del\x7f\t", "del??"},
        {"c1\xc2\x9b" "2J", "c1?2J"},             // the one-byte CSI, in UTF-8
        {"bad\xff\xfe\xc0\xaf", "bad????", false},  // never UTF-8; an overlong "/"
        {"cut\xe4\xb8", "cut??", false},          // a character cut at 15 bytes
        {"\xed\xa0\x80sur", "???sur", false},    // a surrogate
        {"\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87"},  // Chinese stays
    };
    kernel::Pid pid = 100;
    for (const Row& row : rows)
        fake.addTask(makeTask(pid++, row.name.c_str(), 1, 0));
    const Snapshot snapshot = takeSnapshot(sysInfo(), fake, SnapshotOptions{});
    const std::string text = snapshotText(snapshot);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        EXPECT_NE(text.find("\n" + row.shown + " "), std::string::npos) << text;
    }
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(2 + 3 + std::size(rows)));
    EXPECT_EQ(std::count_if(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 && c != '\n'; }), 0);

    const auto json = nlohmann::json::parse(snapshotJson(snapshot));
    std::vector<std::string> names;
    for (const auto& process : json["processes"])
        names.push_back(process["name"]);
    for (const Row& row : rows) {
        if (row.utf8) {
            EXPECT_NE(std::find(names.begin(), names.end(), row.name), names.end()) << row.shown;
        }
    }
}

TEST_F(SnapshotTest, JsonByNameWithTheCpuSplitOfTwoRefreshes)
{
    SnapshotOptions options;
    options.order = SORT_BY_NAME;
    options.cpuShares = true;
    fake.ticks = {.user = 100, .nice = 0, .system = 100, .idle = 100};
    // Runs during the one-second wait, between the two readings. The ticks grow by 20 user, 10
    // nice, 10 system and 60 idle, 100 in all; nice counts as user, which gives 30, 10 and 60
    // percent.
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

// The layout nlohmann-json gave the document before it was written directly;
// readers of earlier versions may compare texts, not values.
std::string jsonAsBefore(const Snapshot& snapshot)
{
    nlohmann::json document = {{"memory",
                                {{"totalMB", snapshot.memInfo.totalMem}, {"usedMB", snapshot.memInfo.usedMem},
                                 {"freeMB", snapshot.memInfo.freeMem}, {"activeMB", snapshot.activeMem},
                                 {"inactiveMB", snapshot.inactiveMem}, {"wiredMB", snapshot.wiredMem}}}};
    // The cpu object is left out entirely when no shares were taken, rather than written with
    // zeros.
    if (snapshot.hasCpuShares)
        document["cpu"] = {{"user", snapshot.userLoad}, {"system", snapshot.systemLoad}, {"idle", snapshot.idleLoad}};
    // Set explicitly so that a snapshot without rows prints an empty array instead of lacking the
    // key.
    document["processes"] = nlohmann::json::array();
    for (const SnapshotRow& row : snapshot.rows) {
        document["processes"].push_back({{"pid", row.pid}, {"name", row.procName}, {"user", row.userName},
                                         {"memoryMB", row.memSize}, {"virtualMB", row.virtualSize},
                                         {"cpuLoad", row.cpuLoad}, {"cpuTimeMs", row.cpuTime},
                                         {"inWhiteList", row.inWhiteList}});
    }
    // The replace handler substitutes invalid UTF-8 in names, where dump would by default throw.
    // The indent is two spaces, and the trailing newline is part of the compared text.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

TEST(SnapshotJson, SameTextAsBeforeForAwkwardNamesAndFigures)
{
    Snapshot snapshot;
    snapshot.memInfo = {.totalMem = 1024, .usedMem = 23, .freeMem = -1};
    // Compared once before any rows or shares are added, to cover the empty array, the missing cpu
    // object and a negative figure.
    EXPECT_EQ(snapshotJson(snapshot), jsonAsBefore(snapshot));

    snapshot.hasCpuShares = true;
    snapshot.userLoad = 33.333332f;
    snapshot.systemLoad = 0.0f;
    // JSON has no NaN or infinity; nlohmann-json writes null for both, so the direct writer must
    // as well.
    snapshot.idleLoad = std::numeric_limits<float>::quiet_NaN();  // no ticks passed
    // Mixes characters that need escaping, control characters, whole multi-byte characters,
    // malformed UTF-8 and an empty name.
    const char* const names[] = {
        "a\"b\\c/d", "tab\there\n", "\x01\x1f\x7f", "caf\xc3\xa9", "\xf0\x9f\x98\x80",
        "bad\xff\x80", "cut\xe2\x82", "\xe0\x80x", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc3(", "",
    };
    // Spans very small to very large magnitudes, where the choice between plain and exponent
    // notation and the number of digits must agree.
    const float sizes[] = {0.1f, 40.0f, 1e-5f, 0.001f, 1e20f, 1234.5678f, -2.5f, 1e15f, 123456.7f, 0.0f, 7e-4f, 3.0e9f, 5e-5f};
    for (std::size_t at = 0; at < std::size(names); ++at) {
        // The offsets 5 and 7, wrapped at the 13 sizes, give each row different figures: row 0
        // takes sizes 0, 5 and 7. They also bring in the last size, which the 12 names alone would
        // not reach.
        snapshot.rows.push_back(SnapshotRow{
            .pid = static_cast<int>(at) - 1,
            .procName = names[at],
            .userName = at % 2 ? "mobile" : "",
            .memSize = sizes[at],
            .virtualSize = sizes[(at + 5) % std::size(sizes)],
            .cpuLoad = at == 3 ? std::numeric_limits<float>::infinity() : sizes[(at + 7) % std::size(sizes)],
            .cpuTime = at == 4 ? 123456789012345678.0 : static_cast<double>(at) * 10.5,
            .inWhiteList = at % 3 == 0,
        });
    }
    EXPECT_EQ(snapshotJson(snapshot), jsonAsBefore(snapshot));
}

}  // namespace
}  // namespace sysinfo_test

#include "Classes/FleetMetrics.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/Classes/SysInfoFixture.h"

namespace sysinfo_test {
namespace {

class FleetMetricsTest : public testing::Test {
protected:
    FleetMetricsTest()
    {
        kernel.physicalBytes = 1u << 30;
        kernel.pageBytes = 4096;
        kernel.pages = {.free = 100, .active = 200, .inactive = 50, .wired = 25};
        kernel.reserves = {.availableBytes = 3u << 20, .swapTotalBytes = 8u << 20, .swapFreeBytes = 5u << 20};
        kernel.ticks = {.user = 150, .nice = 2, .system = 75, .idle = 100000};
        kernel.tickRate = 100;
    }

    void addTask(kernel::Pid pid, std::string name, std::uint64_t residentBytes, int cpuMs)
    {
        kernel::TaskInfo task = makeTask(pid, std::move(name), 0, cpuMs);
        task.residentBytes = residentBytes;
        // A small fixed system time shows that both kinds of CPU time are summed and that
        // microseconds survive formatting: 1000 ms of cpuMs plus 250 microseconds is printed as
        // 1.00025.
        task.systemTime = std::chrono::microseconds(250);
        kernel.addTask(task);
    }

    std::string text(MetricsFormat format = MetricsFormat::OpenMetrics, std::size_t groupLimit = kDefaultGroupLimit)
    {
        return metricsText(collectHostMetrics(kernel, groupLimit), format);
    }

    kernel::FakeKernel kernel;
};

TEST_F(FleetMetricsTest, OpenMetricsTextHasExactFiguresAndGroupsProcessesByName)
{
    addTask(1, "init", 8192, 1000);
    addTask(20, "worker", 4096, 500);
    addTask(21, "worker", 12288, 1500);
    EXPECT_EQ(text(),
              "# HELP velmark_build The program's version.\n"
              "# TYPE velmark_build info\n"
              "velmark_build_info{version=\"" VELMARK_VERSION "\"} 1\n"
              "# HELP velmark_memory_total_bytes Physical memory of the host.\n"
              "# TYPE velmark_memory_total_bytes gauge\n"
              "# UNIT velmark_memory_total_bytes bytes\n"
              "velmark_memory_total_bytes 1073741824\n"
              "# HELP velmark_memory_free_bytes Memory not in use at all (MemFree).\n"
              "# TYPE velmark_memory_free_bytes gauge\n"
              "# UNIT velmark_memory_free_bytes bytes\n"
              "velmark_memory_free_bytes 409600\n"
              "# HELP velmark_memory_active_bytes Memory in recent use (Active).\n"
              "# TYPE velmark_memory_active_bytes gauge\n"
              "# UNIT velmark_memory_active_bytes bytes\n"
              "velmark_memory_active_bytes 819200\n"
              "# HELP velmark_memory_inactive_bytes Memory not in recent use, reclaimable first (Inactive).\n"
              "# TYPE velmark_memory_inactive_bytes gauge\n"
              "# UNIT velmark_memory_inactive_bytes bytes\n"
              "velmark_memory_inactive_bytes 204800\n"
              "# HELP velmark_memory_wired_bytes Memory the kernel holds and cannot page out.\n"
              "# TYPE velmark_memory_wired_bytes gauge\n"
              "# UNIT velmark_memory_wired_bytes bytes\n"
              "velmark_memory_wired_bytes 102400\n"
              "# HELP velmark_memory_available_bytes Memory available to programs without swapping, reclaimable cache "
              "included (MemAvailable).\n"
              "# TYPE velmark_memory_available_bytes gauge\n"
              "# UNIT velmark_memory_available_bytes bytes\n"
              "velmark_memory_available_bytes 3145728\n"
              "# HELP velmark_swap_total_bytes Swap space of the host (SwapTotal).\n"
              "# TYPE velmark_swap_total_bytes gauge\n"
              "# UNIT velmark_swap_total_bytes bytes\n"
              "velmark_swap_total_bytes 8388608\n"
              "# HELP velmark_swap_free_bytes Swap space not in use (SwapFree).\n"
              "# TYPE velmark_swap_free_bytes gauge\n"
              "# UNIT velmark_swap_free_bytes bytes\n"
              "velmark_swap_free_bytes 5242880\n"
              "# HELP velmark_cpu_seconds CPU time since boot by mode, summed over all CPUs.\n"
              "# TYPE velmark_cpu_seconds counter\n"
              "# UNIT velmark_cpu_seconds seconds\n"
              "velmark_cpu_seconds_total{mode=\"user\"} 1.5\n"
              "velmark_cpu_seconds_total{mode=\"nice\"} 0.02\n"
              "velmark_cpu_seconds_total{mode=\"system\"} 0.75\n"
              "velmark_cpu_seconds_total{mode=\"idle\"} 1000\n"
              "# HELP velmark_processes Processes running.\n"
              "# TYPE velmark_processes gauge\n"
              "velmark_processes 3\n"
              "# HELP velmark_process_group_processes Processes running under this name.\n"
              "# TYPE velmark_process_group_processes gauge\n"
              "velmark_process_group_processes{name=\"init\"} 1\n"
              "velmark_process_group_processes{name=\"worker\"} 2\n"
              "# HELP velmark_process_group_resident_bytes Resident memory of the processes of this name.\n"
              "# TYPE velmark_process_group_resident_bytes gauge\n"
              "# UNIT velmark_process_group_resident_bytes bytes\n"
              "velmark_process_group_resident_bytes{name=\"init\"} 8192\n"
              "velmark_process_group_resident_bytes{name=\"worker\"} 16384\n"
              "# HELP velmark_process_group_cpu_seconds User and system CPU time of the processes of this name now running.\n"
              "# TYPE velmark_process_group_cpu_seconds counter\n"
              "# UNIT velmark_process_group_cpu_seconds seconds\n"
              "velmark_process_group_cpu_seconds_total{name=\"init\"} 1.00025\n"
              "velmark_process_group_cpu_seconds_total{name=\"worker\"} 2.0005\n"
              "# HELP velmark_process_group_folded_names Process names beyond the largest by resident memory, summed "
              "under name=\"(all other names)\".\n"
              "# TYPE velmark_process_group_folded_names gauge\n"
              "velmark_process_group_folded_names 0\n"
              "# EOF\n");
}

TEST_F(FleetMetricsTest, PrometheusTextNamesCountersByTheirSamplesAndHasNoUnitOrEnd)
{
    addTask(1, "init", 8192, 1000);
    const std::string prometheus = text(MetricsFormat::PrometheusText);
    EXPECT_NE(prometheus.find("# HELP velmark_cpu_seconds_total CPU time"), std::string::npos) << prometheus;
    EXPECT_NE(prometheus.find("# TYPE velmark_cpu_seconds_total counter\nvelmark_cpu_seconds_total{mode=\"user\"} 1.5\n"),
              std::string::npos);
    EXPECT_NE(prometheus.find("# TYPE velmark_process_group_cpu_seconds_total counter\n"), std::string::npos);
    EXPECT_NE(prometheus.find("# TYPE velmark_memory_free_bytes gauge\nvelmark_memory_free_bytes 409600\n"),
              std::string::npos);
    EXPECT_NE(prometheus.find("# TYPE velmark_build_info gauge\nvelmark_build_info{version=\"" VELMARK_VERSION "\"} 1\n"),
              std::string::npos);
    EXPECT_EQ(prometheus.find("# UNIT"), std::string::npos);
    EXPECT_EQ(prometheus.find("# EOF"), std::string::npos);
}

// Process names are chosen by whoever starts a program: none may end a
// label early, start a line of its own or carry bytes that are not UTF-8.
TEST_F(FleetMetricsTest, ProcessNamesCannotBreakTheFormat)
{
    struct Row {
        std::string name;
        std::string label;
    };
    // Quotes, backslashes and line breaks are escaped, while a tab and well-formed UTF-8 pass
    // unchanged. Each byte that is not part of valid UTF-8 becomes its own U+FFFD, written EF BF
    // BD: the two bytes left of the cut character give two of them, and the three bytes of the
    // encoded surrogate give three. In the raw strings, \n is a backslash and a letter, not a line
    // break.
    const Row rows[] = {
        {"a\"b", R"(a\"b)"},
        {"evil\n# EOF", R"(evil\n# EOF)"},
        {"back\\slash", R"(back\\slash)"},
        {"tab\there", "tab\there"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"cut\xE4\xB8", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},    // a character cut at the kernel's 15 bytes
        {"over\xC0\xAF", "over\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong "/"
        {"sur\xED\xA0\x80", "sur\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    kernel::Pid pid = 100;
    // The names all differ, so each forms a group of one process and its resident figure is
    // exactly 4096.
    for (const Row& row : rows)
        addTask(pid++, row.name, 4096, 0);
    const std::string out = text();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_NE(out.find("velmark_process_group_resident_bytes{name=\"" + row.label + "\"} 4096\n"), std::string::npos)
            << out;
    }
    // Every line is a comment or a sample, and the text ends where it should.
    EXPECT_EQ(out.find("\n# EOF\n"), out.size() - 7);
}

// Neither FF nor FE can occur in UTF-8, so both names become "x" and one U+FFFD. Grouping has to
// use the repaired name; grouping by the raw bytes would give two series with the same label,
// which the format does not allow. Together they count 2 processes and 1000 + 2000 = 3000 bytes.
TEST_F(FleetMetricsTest, NamesThatReadTheSameAfterRepairShareOneSeries)
{
    addTask(1, "x\xFF", 1000, 0);
    addTask(2, "x\xFE", 2000, 0);
    const std::string out = text();
    EXPECT_NE(out.find("velmark_process_group_processes{name=\"x\xEF\xBF\xBD\"} 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("velmark_process_group_resident_bytes{name=\"x\xEF\xBF\xBD\"} 3000\n"), std::string::npos);
}

// Anyone may start processes under ever new names; only the names with the
// most memory keep series of their own, the rest are summed in one.
TEST_F(FleetMetricsTest, OnlyTheLargestNamesKeepAGroupAndTheRestAreSummed)
{
    addTask(1, "big", 9000, 100);
    addTask(2, "mid", 5000, 100);
    addTask(3, "mid", 1000, 100);
    addTask(4, "tie-b", 3000, 100);
    addTask(5, "tie-a", 3000, 100);
    addTask(6, "small", 10, 100);
    addTask(7, "tiny", 1, 100);
    struct Row {
        std::size_t limit;
        std::vector<std::string> kept;  // in the order of the text: by name
        std::uint64_t foldedNames, foldedProcesses, foldedBytes;
    };
    const Row rows[] = {
        {10, {"big", "mid", "small", "tie-a", "tie-b", "tiny"}, 0, 0, 0},
        {6, {"big", "mid", "small", "tie-a", "tie-b", "tiny"}, 0, 0, 0},
        {3, {"big", "mid", "tie-a"}, 3, 3, 3011},  // the first name wins the tie
        {0, {}, 6, 7, 21011},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        const HostMetrics metrics = collectHostMetrics(kernel, row.limit);
        ASSERT_TRUE(metrics.groups);
        std::vector<std::string> kept;
        for (const auto& [name, group] : *metrics.groups) {
            if (name != kFoldedGroupName)
                kept.push_back(name);
        }
        EXPECT_EQ(kept, row.kept);
        EXPECT_EQ(metrics.foldedNames, row.foldedNames);
        EXPECT_EQ(metrics.processCount, 7u);
        const auto folded = metrics.groups->find(kFoldedGroupName);
        if (row.foldedNames == 0) {
            EXPECT_EQ(folded, metrics.groups->end());
            continue;
        }
        ASSERT_NE(folded, metrics.groups->end());
        EXPECT_EQ(folded->second.processes, row.foldedProcesses);
        EXPECT_EQ(folded->second.residentBytes, row.foldedBytes);
        EXPECT_DOUBLE_EQ(folded->second.cpuSeconds, 0.10025 * static_cast<double>(row.foldedProcesses));
        const std::string out = metricsText(metrics, MetricsFormat::OpenMetrics);
        EXPECT_NE(out.find("velmark_process_group_folded_names " + std::to_string(row.foldedNames) + "\n"),
                  std::string::npos);
        EXPECT_NE(out.find("velmark_process_group_resident_bytes{name=\"(all other names)\"} " +
                           std::to_string(row.foldedBytes) + "\n"),
                  std::string::npos)
            << out;
    }
}

TEST_F(FleetMetricsTest, FiguresTheKernelCannotGiveAreLeftOutNotZero)
{
    addTask(1, "init", 8192, 0);
    addTask(2, "gone", 8192, 0);
    kernel.failTask(2, {ESRCH, "ended"});
    kernel.fail(kernel::FakeKernel::Call::PageCounts, {EIO, "meminfo"}, 1);
    kernel.fail(kernel::FakeKernel::Call::CpuTicks, {EIO, "stat"}, 1);
    kernel.fail(kernel::FakeKernel::Call::MemoryReserves, {EIO, "meminfo"}, 1);
    std::string out = text();
    EXPECT_EQ(out.find("velmark_memory_available_bytes"), std::string::npos);
    EXPECT_EQ(out.find("velmark_swap_"), std::string::npos);
    EXPECT_NE(out.find("velmark_memory_total_bytes 1073741824\n"), std::string::npos);
    EXPECT_EQ(out.find("velmark_memory_free_bytes"), std::string::npos);
    EXPECT_EQ(out.find("velmark_cpu_seconds"), std::string::npos);
    // A task that ended during the walk is not counted.
    EXPECT_NE(out.find("velmark_processes 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("gone"), std::string::npos);

    // Out of descriptors, no task can be read: a partial count would pass
    // for a quieter machine.
    kernel.failTask(1, {EMFILE, "too many open files"});
    out = text();
    EXPECT_EQ(out.find("velmark_process"), std::string::npos) << out;
    EXPECT_NE(out.find("velmark_memory_free_bytes 409600\n"), std::string::npos);
    EXPECT_TRUE(out.ends_with("# EOF\n"));
}

}  // namespace
}  // namespace sysinfo_test

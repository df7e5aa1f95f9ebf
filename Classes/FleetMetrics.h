// FleetMetrics: the host's memory and CPU figures and its processes grouped
// by name, exact as the kernel gives them (bytes, seconds), written in the
// OpenMetrics text format or the older Prometheus text format for a
// metrics scraper. Grouping by name keeps the number of series from growing
// with the process ids a busy machine goes through; keeping only the names
// with the most memory bounds it against anyone who starts processes under
// ever new names.
#ifndef CLASSES_FLEETMETRICS_H
#define CLASSES_FLEETMETRICS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Platform/Kernel/KernelInterface.h"

enum class MetricsFormat
{
    OpenMetrics,     // application/openmetrics-text; version=1.0.0
    PrometheusText,  // text/plain; version=0.0.4
};

struct ProcessGroup
{
    std::uint64_t processes = 0;
    std::uint64_t residentBytes = 0;
    double cpuSeconds = 0;  // user + system time of the processes running now
};

// What one collection found; a figure the kernel failed to give is empty
// and its metrics are left out rather than shown as zero.
struct HostMetrics
{
    std::optional<std::uint64_t> totalBytes;
    std::optional<kernel::PageCounts> memoryBytes;  // the page counts, in bytes
    std::optional<kernel::MemoryReserves> reserves;
    std::optional<kernel::CpuTicks> cpuTicks;
    std::uint64_t ticksPerSecond = 100;
    // Keyed by the name as it appears in the label: valid UTF-8, so that
    // two names the kernel spells differently but that read the same share
    // one series.
    // At most the group limit's names, and kFoldedGroupName for the rest.
    std::optional<std::map<std::string, ProcessGroup>> groups;
    // How many names were summed under kFoldedGroupName.
    std::uint64_t foldedNames = 0;
    std::uint64_t processCount = 0;
};

// The group of every name beyond the limit. Longer than the 15 bytes the
// kernel keeps of a program's name, so no process can take it.
inline constexpr const char* kFoldedGroupName = "(all other names)";
inline constexpr std::size_t kDefaultGroupLimit = 100;

// One pass over the host figures and the tasks; the `groupLimit` names
// with the most resident memory keep a group of their own.
HostMetrics collectHostMetrics(kernel::KernelInterface& kernel, std::size_t groupLimit = kDefaultGroupLimit);

std::string metricsText(const HostMetrics& metrics, MetricsFormat format);

#endif

// FleetMetrics: the host's memory and CPU figures and its processes grouped
// by name, exact as the kernel gives them (bytes, seconds), written in the
// OpenMetrics text format or the older Prometheus text format for a
// metrics scraper. Grouping by name keeps the number of series bounded by
// the names running, not by the process ids a busy machine goes through.
#ifndef CLASSES_FLEETMETRICS_H
#define CLASSES_FLEETMETRICS_H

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
    std::optional<kernel::CpuTicks> cpuTicks;
    std::uint64_t ticksPerSecond = 100;
    // Keyed by the name as it appears in the label: valid UTF-8, so that
    // two names the kernel spells differently but that read the same share
    // one series.
    std::optional<std::map<std::string, ProcessGroup>> groups;
    std::uint64_t processCount = 0;
};

// One pass over the host figures and the tasks.
HostMetrics collectHostMetrics(kernel::KernelInterface& kernel);

std::string metricsText(const HostMetrics& metrics, MetricsFormat format);

#endif

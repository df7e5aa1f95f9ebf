#include "Classes/FleetMetrics.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The bounds check comes first, so a sequence cut off by the end of the text counts as
    // malformed and nothing past the end is read.
    const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    // Needs a non-empty text; asUtf8 calls this only while bytes are left.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms of ASCII characters, so two-byte leads start at
    // C2.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        // E0 A0 begins at U+0800, the first code point that needs three bytes; ED 9F ends at
        // U+D7FF, just before the surrogates.
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        // F0 90 begins at U+10000, the first code point that needs four bytes, and F4 8F ends at
        // U+10FFFF.
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

// Process names are whatever bytes a program chose (and the kernel cuts
// them at 15 bytes, maybe inside a character); both text formats are UTF-8.
std::string asUtf8(std::string_view name)
{
    std::string result;
    while (!name.empty()) {
        const std::size_t length = utf8SequenceLength(name);
        // A bad byte becomes U+FFFD and only that one byte is skipped, so a valid character right
        // after it survives. A name ending in the cut sequence E2 82 gets two replacement
        // characters.
        result += length == 0 ? std::string_view("\xEF\xBF\xBD") : name.substr(0, length);
        name.remove_prefix(length == 0 ? 1 : length);
    }
    return result;
}

// Escapes the three characters that would break a quoted label: a"b becomes a\"b. Going byte by
// byte is enough, as the bytes of a multi-byte UTF-8 character are all 0x80 or above and match
// none of them.
std::string labelValue(std::string_view value)
{
    std::string result;
    for (char c : value) {
        if (c == '\\')
            result += "\\\\";
        else if (c == '"')
            result += "\\\"";
        else if (c == '\n')
            result += "\\n";
        else
            result += c;
    }
    return result;
}

std::string number(std::uint64_t value) { return std::to_string(value); }

// The shortest text that reads back as the same double.
std::string number(double value)
{
    char buffer[64];
    // The shortest form of a double takes at most 24 characters, so the buffer always suffices.
    // to_chars writes no final null, hence the string is built from the end pointer.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

double seconds(std::uint64_t ticks, std::uint64_t ticksPerSecond)
{
    // A rate of 0 is taken as 1 to avoid dividing by zero. At 100 ticks per second, 250 ticks give
    // 2.5.
    return static_cast<double>(ticks) / static_cast<double>(ticksPerSecond == 0 ? 1 : ticksPerSecond);
}

enum class Type { Gauge, Counter, Info };

struct Sample
{
    std::string labels;  // "" or `name="escaped value"`
    std::string value;
};

struct Family
{
    std::string name;  // without the counter's "_total" or the info's "_info"
    Type type;
    std::string unit;  // the name's last part, or empty
    std::string help;
    std::vector<Sample> samples;
};

const char* sampleSuffix(Type type)
{
    switch (type) {
    case Type::Counter:
        return "_total";
    case Type::Info:
        return "_info";
    case Type::Gauge:
        break;
    }
    return "";
}

const char* typeName(Type type, MetricsFormat format)
{
    switch (type) {
    case Type::Counter:
        return "counter";
    case Type::Info:
        // The older format has no info type: a gauge of 1 says the same.
        return format == MetricsFormat::OpenMetrics ? "info" : "gauge";
    case Type::Gauge:
        break;
    }
    return "gauge";
}

void write(std::string& out, const Family& family, MetricsFormat format)
{
    const std::string sampleName = family.name + sampleSuffix(family.type);
    // OpenMetrics names the family without the counter's or the info's
    // suffix; the older format names the samples' metric.
    const std::string& familyName = format == MetricsFormat::OpenMetrics ? family.name : sampleName;
    out += "# HELP " + familyName + " " + family.help + "\n";
    out += "# TYPE " + familyName + " " + typeName(family.type, format) + "\n";
    if (format == MetricsFormat::OpenMetrics && !family.unit.empty())
        out += "# UNIT " + familyName + " " + family.unit + "\n";
    for (const Sample& sample : family.samples)
        out += sampleName + (sample.labels.empty() ? "" : "{" + sample.labels + "}") + " " + sample.value + "\n";
}

std::vector<Family> families(const HostMetrics& metrics)
{
    std::vector<Family> result;
    result.push_back({"velmark_build", Type::Info, "", "The program's version.",
                      {{"version=\"" + labelValue(VELMARK_VERSION) + "\"", "1"}}});
    const auto bytesFamily = [&](std::string name, const char* help, std::uint64_t bytes) {
        result.push_back({std::move(name), Type::Gauge, "bytes", help, {{"", number(bytes)}}});
    };
    const auto memory = [&](const char* part, const char* help, std::uint64_t bytes) {
        bytesFamily(std::string("velmark_memory_") + part + "_bytes", help, bytes);
    };
    if (metrics.totalBytes)
        memory("total", "Physical memory of the host.", *metrics.totalBytes);
    if (const auto& bytes = metrics.memoryBytes) {
        memory("free", "Memory not in use at all (MemFree).", bytes->free);
        memory("active", "Memory in recent use (Active).", bytes->active);
        memory("inactive", "Memory not in recent use, reclaimable first (Inactive).", bytes->inactive);
        memory("wired", "Memory the kernel holds and cannot page out.", bytes->wired);
    }
    if (const auto& reserves = metrics.reserves) {
        if (reserves->availableBytes)
            memory("available", "Memory available to programs without swapping, reclaimable cache included (MemAvailable).",
                   *reserves->availableBytes);
        if (reserves->swapTotalBytes)
            bytesFamily("velmark_swap_total_bytes", "Swap space of the host (SwapTotal).", *reserves->swapTotalBytes);
        if (reserves->swapFreeBytes)
            bytesFamily("velmark_swap_free_bytes", "Swap space not in use (SwapFree).", *reserves->swapFreeBytes);
    }
    if (const auto& ticks = metrics.cpuTicks) {
        Family cpu{"velmark_cpu_seconds", Type::Counter, "seconds", "CPU time since boot by mode, summed over all CPUs.", {}};
        for (const auto& [mode, count] : {std::pair{"user", ticks->user}, {"nice", ticks->nice},
                                          {"system", ticks->system}, {"idle", ticks->idle}})
            cpu.samples.push_back({std::string("mode=\"") + mode + "\"", number(seconds(count, metrics.ticksPerSecond))});
        result.push_back(std::move(cpu));
    }
    if (const auto& groups = metrics.groups) {
        result.push_back({"velmark_processes", Type::Gauge, "", "Processes running.", {{"", number(metrics.processCount)}}});
        Family count{"velmark_process_group_processes", Type::Gauge, "", "Processes running under this name.", {}};
        Family resident{"velmark_process_group_resident_bytes", Type::Gauge, "bytes",
                        "Resident memory of the processes of this name.", {}};
        Family cpu{"velmark_process_group_cpu_seconds", Type::Counter, "seconds",
                   "User and system CPU time of the processes of this name now running.", {}};
        for (const auto& [name, group] : *groups) {
            const std::string label = "name=\"" + labelValue(name) + "\"";
            count.samples.push_back({label, number(group.processes)});
            resident.samples.push_back({label, number(group.residentBytes)});
            cpu.samples.push_back({label, number(group.cpuSeconds)});
        }
        result.push_back(std::move(count));
        result.push_back(std::move(resident));
        result.push_back(std::move(cpu));
        result.push_back({"velmark_process_group_folded_names", Type::Gauge, "",
                          std::string("Process names beyond the largest by resident memory, summed under name=\"") +
                              kFoldedGroupName + "\".",
                          {{"", number(metrics.foldedNames)}}});
    }
    return result;
}

// Keeps the `limit` groups with the most resident memory (the first name
// wins a tie, so the choice is the same on every scrape) and sums the
// others into one; returns how many names went into it.
std::uint64_t foldSmallGroups(std::map<std::string, ProcessGroup>& groups, std::size_t limit)
{
    using Entry = std::map<std::string, ProcessGroup>::iterator;
    std::vector<Entry> ranked;
    ranked.reserve(groups.size());
    for (auto entry = groups.begin(); entry != groups.end(); ++entry) {
        if (entry->first != kFoldedGroupName)
            ranked.push_back(entry);
    }
    if (ranked.size() <= limit)
        return 0;
    std::nth_element(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(limit), ranked.end(),
                     [](const Entry& a, const Entry& b) {
                         if (a->second.residentBytes != b->second.residentBytes)
                             return a->second.residentBytes > b->second.residentBytes;
                         return a->first < b->first;
                     });
    std::map<std::string, ProcessGroup> kept;
    for (auto entry = ranked.begin(); entry != ranked.begin() + static_cast<std::ptrdiff_t>(limit); ++entry)
        kept.insert(**entry);
    ProcessGroup& folded = kept[kFoldedGroupName];
    if (const auto named = groups.find(kFoldedGroupName); named != groups.end())
        folded = named->second;
    for (auto entry = ranked.begin() + static_cast<std::ptrdiff_t>(limit); entry != ranked.end(); ++entry) {
        folded.processes += (*entry)->second.processes;
        folded.residentBytes += (*entry)->second.residentBytes;
        folded.cpuSeconds += (*entry)->second.cpuSeconds;
    }
    groups = std::move(kept);
    return ranked.size() - limit;
}

}  // namespace

HostMetrics collectHostMetrics(kernel::KernelInterface& kernel, std::size_t groupLimit)
{
    HostMetrics metrics;
    metrics.ticksPerSecond = kernel.ticksPerSecond();
    if (const auto total = kernel.physicalMemory())
        metrics.totalBytes = *total;
    const auto pageSize = kernel.pageSize();
    const auto pages = kernel.pageCounts();
    if (pageSize && pages)
        metrics.memoryBytes = kernel::PageCounts{pages->free * *pageSize, pages->active * *pageSize,
                                                 pages->inactive * *pageSize, pages->wired * *pageSize};
    if (const auto reserves = kernel.memoryReserves())
        metrics.reserves = *reserves;
    if (const auto ticks = kernel.cpuTicks())
        metrics.cpuTicks = *ticks;

    const auto ids = kernel.taskIds();
    if (!ids)
        return metrics;
    std::map<std::string, ProcessGroup> groups;
    for (const kernel::Pid pid : *ids) {
        const auto task = kernel.taskInfo(pid);
        if (!task) {
            // Out of descriptors or memory no task can be read: a partial
            // table would pass for a machine with fewer processes.
            if (kernel::cannotQueryAnyTask(task.error()))
                return metrics;
            continue;  // ended meanwhile, or closed to this user
        }
        ProcessGroup& group = groups[asUtf8(task->shortName)];
        ++group.processes;
        group.residentBytes += task->residentBytes;
        group.cpuSeconds += static_cast<double>((task->userTime + task->systemTime).count()) / 1e6;
        ++metrics.processCount;
    }
    metrics.foldedNames = foldSmallGroups(groups, groupLimit);
    metrics.groups = std::move(groups);
    return metrics;
}

std::string metricsText(const HostMetrics& metrics, MetricsFormat format)
{
    std::string out;
    for (const Family& family : families(metrics))
        write(out, family, format);
    // OpenMetrics requires this closing line, by which a scraper can tell a complete answer from a
    // cut one.
    if (format == MetricsFormat::OpenMetrics)
        out += "# EOF\n";
    return out;
}

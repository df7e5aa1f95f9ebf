// Parsers for the text of the kernel's /proc files. They take the text, not
// the file, so tests can feed them literals.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Kernel/KernelInterface.h"

namespace kernel {

// The longest command name the kernel keeps (TASK_COMM_LEN less the zero).
inline constexpr std::size_t kShortNameBytes = 15;

// The fields of /proc/<pid>/stat the monitor reads, in the file's units.
struct StatFields {
    Pid pid = 0;
    std::string shortName;
    RunState state = RunState::Other;
    std::uint64_t userTicks = 0;
    std::uint64_t systemTicks = 0;
    std::uint64_t startTime = 0;
    std::uint64_t virtualBytes = 0;
};

// Parses one /proc/<pid>/stat line. The name sits between the first "(" and
// the last ")", since it may itself hold spaces and parentheses; names longer
// than the kernel's short name (kernel threads show more) are cut to it.
base::Result<StatFields> parseStat(std::string_view text);

// The resident size in pages: the second figure of /proc/<pid>/statm.
base::Result<std::uint64_t> parseStatmResident(std::string_view text);

// The effective user id from the "Uid:" line of /proc/<pid>/status (its
// second figure), or nothing when the line is missing or malformed.
std::optional<Uid> parseEffectiveUid(std::string_view statusText);

// The /proc/meminfo figures behind the page counts, in kB.
struct MemInfoKb {
    std::uint64_t memFree = 0;
    std::uint64_t active = 0;
    std::uint64_t inactive = 0;
    std::uint64_t unevictable = 0;
    std::uint64_t slabUnreclaimable = 0;
    std::uint64_t kernelStack = 0;
    std::uint64_t pageTables = 0;
    // Lines older kernels lack (MemAvailable came with Linux 3.14): empty
    // when missing, so their absence costs only these figures.
    std::optional<std::uint64_t> memAvailable;
    std::optional<std::uint64_t> swapTotal;
    std::optional<std::uint64_t> swapFree;
};

base::Result<MemInfoKb> parseMemInfo(std::string_view text);

// The aggregate "cpu" line of /proc/stat, folded into four counters.
base::Result<CpuTicks> parseCpuTicks(std::string_view statText);

}  // namespace kernel

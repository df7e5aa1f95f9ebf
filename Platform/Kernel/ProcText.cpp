#include "Platform/Kernel/ProcText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string>

namespace kernel {
namespace {

base::Error malformed(std::string_view what)
{
    return base::Error{EINVAL, std::string("malformed ") + std::string(what)};
}

std::optional<std::uint64_t> parseNumber(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so the end check is what
    // refuses "12kB". Empty text, a sign and a value past 64 bits fail through the error code.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits off the next space-separated word of `text`. A plain loop: the
// character-set searches of std::string_view cost a memchr per character,
// and this runs for every field of every task's stat line.
std::string_view nextWord(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::size_t end = start;
    // A newline ends a word but is not skipped above, so a call made at the end of a line gives an
    // empty word instead of running on into the next line.
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n')
        ++end;
    const auto word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

RunState toRunState(std::string_view word)
{
    static constexpr std::string_view kKnown = "RSDTtZXI";
    // The cast relies on the RunState values being the state letters themselves. An empty word, a
    // longer one or an unlisted letter becomes Other.
    if (word.size() == 1 && kKnown.find(word[0]) != std::string_view::npos)
        return static_cast<RunState>(word[0]);
    return RunState::Other;
}

}  // namespace

base::Result<StatFields> parseStat(std::string_view text)
{
    const auto open = text.find('(');
    // For "42 (a) b) S 1" the name is "a) b", and the fields start after the second ")".
    const auto close = text.rfind(')');
    // Refusing a ")" that comes before the "(" also keeps the length close - open - 1 below from
    // wrapping around.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return malformed("stat line");

    StatFields fields;
    std::string_view head = text.substr(0, open);
    while (head.ends_with(' '))
        head.remove_suffix(1);
    const auto pid = parseNumber(head);
    // Bounded before the cast, so a figure past 2147483647 is an error and not some other pid.
    if (!pid || *pid > static_cast<std::uint64_t>(INT32_MAX))
        return malformed("stat pid");
    fields.pid = static_cast<Pid>(*pid);
    fields.shortName = std::string(text.substr(open + 1, close - open - 1).substr(0, kShortNameBytes));

    // Field numbers as proc(5) counts them; the state is field 3.
    constexpr int kUtime = 14, kStime = 15, kStartTime = 22, kVsize = 23;
    std::string_view rest = text.substr(close + 1);
    fields.state = toRunState(nextWord(rest));
    // The state was field 3, so counting goes on from 4. Every word must be taken, wanted or not,
    // to keep `field` in step with the text; what follows field 23 is left unread.
    for (int field = 4; field <= kVsize; ++field) {
        const auto word = nextWord(rest);
        if (word.empty())
            return malformed("stat line: too few fields");
        std::uint64_t* target = field == kUtime       ? &fields.userTicks
                                : field == kStime     ? &fields.systemTicks
                                : field == kStartTime ? &fields.startTime
                                : field == kVsize     ? &fields.virtualBytes
                                                      : nullptr;
        // Unwanted fields are not parsed, since some may be negative (the terminal's process group
        // is -1 without a terminal) and parseNumber would refuse them.
        if (!target)
            continue;
        const auto value = parseNumber(word);
        if (!value)
            return malformed("stat field " + std::to_string(field));
        *target = *value;
    }
    return fields;
}

base::Result<std::uint64_t> parseStatmResident(std::string_view text)
{
    nextWord(text);  // total size
    if (const auto resident = parseNumber(nextWord(text)))
        return *resident;
    return malformed("statm line");
}

std::optional<Uid> parseEffectiveUid(std::string_view statusText)
{
    constexpr std::string_view kKey = "Uid:";
    std::size_t at = 0;
    if (!statusText.starts_with(kKey)) {
        // Searching with the newline included matches the key only at the start of a line.
        at = statusText.find("\nUid:");
        if (at == std::string_view::npos)
            return std::nullopt;
        // Steps from the newline to the key, so that skipping kKey.size() characters is right in
        // both cases.
        ++at;
    }
    std::string_view rest = statusText.substr(at + kKey.size());
    rest = rest.substr(0, rest.find('\n'));
    nextWord(rest);  // real uid
    const auto effective = parseNumber(nextWord(rest));
    if (!effective || *effective > UINT32_MAX)
        return std::nullopt;
    return static_cast<Uid>(*effective);
}

base::Result<MemInfoKb> parseMemInfo(std::string_view text)
{
    MemInfoKb info;
    struct Key {
        std::string_view name;
        std::uint64_t MemInfoKb::*field;
    };
    static constexpr std::array<Key, 7> kKeys{{
        {"MemFree", &MemInfoKb::memFree},
        {"Active", &MemInfoKb::active},
        {"Inactive", &MemInfoKb::inactive},
        {"Unevictable", &MemInfoKb::unevictable},
        {"SUnreclaim", &MemInfoKb::slabUnreclaimable},
        {"KernelStack", &MemInfoKb::kernelStack},
        {"PageTables", &MemInfoKb::pageTables},
    }};
    struct OptionalKey {
        std::string_view name;
        std::optional<std::uint64_t> MemInfoKb::*field;
    };
    static constexpr std::array<OptionalKey, 3> kOptionalKeys{{
        {"MemAvailable", &MemInfoKb::memAvailable},
        {"SwapTotal", &MemInfoKb::swapTotal},
        {"SwapFree", &MemInfoKb::swapFree},
    }};
    std::array<bool, kKeys.size()> seen{};

    while (!text.empty()) {
        const auto lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const auto name = line.substr(0, colon);
        const auto required = std::find_if(kKeys.begin(), kKeys.end(), [&](const Key& key) { return key.name == name; });
        const auto optional = std::find_if(kOptionalKeys.begin(), kOptionalKeys.end(),
                                           [&](const OptionalKey& key) { return key.name == name; });
        if (required == kKeys.end() && optional == kOptionalKeys.end())
            continue;
        std::string_view rest = line.substr(colon + 1);
        const auto value = parseNumber(nextWord(rest));
        if (!value)
            return malformed("meminfo line " + std::string(name));
        if (required != kKeys.end()) {
            info.*required->field = *value;
            seen[static_cast<std::size_t>(required - kKeys.begin())] = true;
        } else {
            info.*optional->field = *value;
        }
    }
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        if (!seen[k])
            return base::Error{EINVAL, "meminfo has no " + std::string(kKeys[k].name) + " line"};
    }
    return info;
}

base::Result<CpuTicks> parseCpuTicks(std::string_view statText)
{
    // The space matters: it keeps out the per-processor lines such as "cpu0".
    if (!statText.starts_with("cpu "))
        return malformed("stat: no cpu line first");
    // Without a newline the length is still huge after subtracting 3, and substr cuts it to the
    // end of the text.
    std::string_view rest = statText.substr(3, statText.find('\n') - 3);
    // user nice system idle iowait irq softirq, as proc(5) orders them.
    std::array<std::uint64_t, 7> counters{};
    for (auto& counter : counters) {
        const auto value = parseNumber(nextWord(rest));
        if (!value)
            return malformed("cpu line");
        counter = *value;
    }
    const auto [user, nice, system, idle, iowait, irq, softirq] = counters;
    // "cpu 10 2 3 80 5 1 1" gives user 10, nice 2, system 3 + 1 + 1 = 5 and idle 80 + 5 = 85.
    // Columns after the seventh are ignored.
    return CpuTicks{.user = user, .nice = nice, .system = system + irq + softirq, .idle = idle + iowait};
}

}  // namespace kernel

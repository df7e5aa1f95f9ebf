#include "Classes/SnapshotReport.h"

#include "Classes/FigureText.h"

#include <algorithm>
#include <string_view>

namespace {

// The text of "--name=value" or of the argument after "--name".
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& at, const std::string& name)
{
    const std::string& arg = args[at];
    if (arg.starts_with(name + "="))
        return arg.substr(name.size() + 1);
    // Steps `at` onto the value, so the caller's loop does not read it again as an option. With
    // "--sort name" at place 0, `at` becomes 1 and the loop goes on at 2. When nothing is returned
    // `at` is unmoved, which lets the caller try one name after another.
    if (arg == name && at + 1 < args.size())
        return args[++at];
    return std::nullopt;
}

template <typename... Args>
std::string printfText(const char* pattern, Args... args)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    // snprintf returns the length the whole text would have had, so 600 must be cut to the 511
    // characters the buffer holds; a negative error result becomes an empty string.
    return std::string(buffer, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

// The UTF-8 character at the start of `text`: how many bytes it takes, 0
// when they are not well-formed UTF-8, and whether a terminal shows it as
// it is. Control characters (C0, DEL and C1) are not shown: a terminal
// acts on them.
struct Character
{
    std::size_t length = 0;
    bool printable = false;
};

Character firstCharacter(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, lead >= 0x20 && lead != 0x7f};
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || text.size() < length)
        return {};
    char32_t code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return {};
        code = code << 6 | (byte(i) & 0x3f);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return {};
    return {length, code >= 0xa0};
}

// A process's name as a terminal may show it: each control character and
// each byte that is not part of well-formed UTF-8 becomes "?", as ps shows
// them, so that no name can move the cursor, hide later rows or start a
// row of its own.
std::string terminalText(std::string_view name)
{
    std::string shown;
    while (!name.empty()) {
        const Character character = firstCharacter(name);
        const std::size_t length = character.length ? character.length : 1;
        shown.append(character.printable ? name.substr(0, length) : std::string_view("?"));
        name.remove_prefix(length);
    }
    return shown;
}

}  // namespace

const char* snapshotUsage()
{
    return "usage: velmark-snapshot [--sort=mem|name] [--filter=TEXT] [--cpu] [--json] [--lists=FILE]\n"
           "       velmark-snapshot --openmetrics\n"
           "Prints the memory figures and the processes of this machine once.\n\n"
           "  --sort=mem     largest resident memory first (default)\n"
           "  --sort=name    by name, letter case ignored\n"
           "  --filter=TEXT  only processes whose name contains TEXT, letter case ignored\n"
           "  --cpu          refresh twice a second apart and show the host's CPU split\n"
           "  --json         print JSON instead of text\n"
           "  --lists=FILE   black and white lists (default: $XDG_CONFIG_HOME/velmark/ProcList.xml\n"
           "                 when it exists, else ProcList.xml beside the program)\n"
           "  --openmetrics  print the host's memory, CPU time and processes grouped by name\n"
           "                 in the OpenMetrics text format, as the screen's /metrics serves them\n"
           "  --help         show this help and exit\n"
           "  --version      show the version and exit\n";
}

std::optional<SnapshotOptions> parseSnapshotArgs(const std::vector<std::string>& args, std::string& error)
{
    SnapshotOptions options;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--openmetrics") {
            options.openMetrics = true;
        } else if (arg == "--cpu") {
            options.cpuShares = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (const auto sort = optionValue(args, at, "--sort")) {
            if (*sort != "mem" && *sort != "name") {
                error = "--sort takes mem or name, not \"" + *sort + "\"";
                return std::nullopt;
            }
            options.order = *sort == "name" ? SORT_BY_NAME : SORT_BY_MEM;
        } else if (const auto filter = optionValue(args, at, "--filter")) {
            options.nameFilter = *filter;
        } else if (const auto lists = optionValue(args, at, "--lists")) {
            options.procListPath = *lists;
        } else {
            error = "unknown or incomplete option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // The metrics cover every process and keep no order: the list's options
    // would be silently ignored.
    if (options.openMetrics && args.size() > 1 && !options.help && !options.version) {
        error = "--openmetrics takes no other option";
        return std::nullopt;
    }
    return options;
}

Snapshot takeSnapshot(SysInfo& sysInfo, kernel::KernelInterface& kernel, const SnapshotOptions& options)
{
    sysInfo.updateInfo();
    if (options.cpuShares) {
        kernel.sleep(std::chrono::seconds(1));
        // CPU shares come from the difference between two tick readings. A new SysInfo starts from
        // zero ticks, so its first refresh covers the whole count so far; the second covers just
        // the second slept.
        sysInfo.updateInfo();
    }

    Snapshot snapshot;
    snapshot.memInfo = *sysInfo.retMemInfo();
    snapshot.activeMem = sysInfo.retActiveMem();
    snapshot.inactiveMem = sysInfo.retInactiveMem();
    snapshot.wiredMem = sysInfo.retWiredMem();
    snapshot.hasCpuShares = options.cpuShares;
    snapshot.userLoad = sysInfo.retUserLoad();
    snapshot.systemLoad = sysInfo.retSystemLoad();
    snapshot.idleLoad = sysInfo.retIdleLoad();

    for (int index = 0; index < sysInfo.retProcessNum(); ++index) {
        // `index` is a place in the chosen order, not a table position, so the rows come out
        // already sorted.
        const ProcessInfo* process = sysInfo.retProcessInfo(index, options.order);
        if (!containsNoCase(process->procName, options.nameFilter.c_str()))
            continue;
        snapshot.rows.push_back(SnapshotRow{
            .pid = process->pid,
            .procName = process->procName,
            .userName = process->userName,
            .memSize = process->memSize,
            .virtualSize = process->virtualSize,
            .cpuLoad = process->cpuLoad,
            .cpuTime = process->cpuTime,
            .inWhiteList = process->inWhiteList,
        });
    }
    return snapshot;
}

std::string snapshotText(const Snapshot& snapshot)
{
    const MemInfo& mem = snapshot.memInfo;
    std::string text = printfText("Memory: total %d MB, used %d MB, free %d MB (active %d MB, inactive %d MB, wired %d MB)\n",
                              mem.totalMem, mem.usedMem, mem.freeMem, snapshot.activeMem, snapshot.inactiveMem,
                              snapshot.wiredMem);
    if (snapshot.hasCpuShares) {
        text += printfText("CPU: user %.2f%%, system %.2f%%, idle %.2f%%\n", snapshot.userLoad, snapshot.systemLoad,
                       snapshot.idleLoad);
    }
    text += printfText("%-16s %-32s %12s %12s\n", "NAME", "DETAILS", "MEMORY", "CPU");
    for (const SnapshotRow& row : snapshot.rows) {
        // The process page's texts, the memory in full.
        const StringData details = procDetailText(row.pid, row.userName.c_str());
        const StringData memory = megabytesText(row.memSize);
        const StringData cpu = cpuLoadText(row.cpuLoad);
        text += printfText("%-16s %-32s %12s %12s\n", terminalText(row.procName).c_str(), details.getData(),
                           memory.getData(), cpu.getData());
    }
    return text;
}

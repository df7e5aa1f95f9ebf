// Entry point of velmark-snapshot: one refresh of the system monitor core on
// this machine, printed as text or JSON; or the host's metrics in the
// OpenMetrics text format.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/FleetMetrics.h"
#include "Classes/ProcListPath.h"
#include "Classes/SnapshotJson.h"
#include "Classes/SnapshotReport.h"
#include "Platform/Kernel/LinuxKernel.h"

namespace {

// The user's own lists file, else the one beside the program, when there is
// one.
std::string defaultProcListPath()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::string lists = chooseProcListPath({}, program.parent_path().string());
    return std::filesystem::exists(lists, error) ? lists : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = parseSnapshotArgs(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "velmark-snapshot: %s\nTry 'velmark-snapshot --help' for more information.\n",
                     error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(snapshotUsage(), stdout);
        return 0;
    }
    if (options->version) {
        std::puts("velmark-snapshot " VELMARK_VERSION);
        return 0;
    }

    // One or two passes over the tasks: keeping their files open would cost
    // more than it saves, and the user waits for the one pass that counts.
    kernel::LinuxKernel kernel(kernel::TaskFilePolicy::CloseAfterRead, "/proc", kernel::TaskReaders::Several);
    if (options->openMetrics) {
        const std::string text = metricsText(collectHostMetrics(kernel), MetricsFormat::OpenMetrics);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::ferror(stdout) ? 1 : 0;
    }
    const std::string procListPath = options->procListPath.empty() ? defaultProcListPath() : options->procListPath;
    SysInfo sysInfo(kernel, StringData(procListPath.c_str()));
    const Snapshot snapshot = takeSnapshot(sysInfo, kernel, *options);
    const std::string text = options->json ? snapshotJson(snapshot) : snapshotText(snapshot);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}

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

// The lists file the screen would read with the same --lists: the one
// asked for, else the user's own, else the one beside the program.
std::string procListPathFor(const std::string& requested)
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return chooseProcListPath(requested, error ? std::string(".") : program.parent_path().string());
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
    const std::string procListPath = procListPathFor(options->procListPath);
    SysInfo sysInfo(kernel, StringData(procListPath.c_str()));
    // Which processes are protected is part of the report: without the
    // lists it would call every process unprotected.
    if (!sysInfo.procListFault().empty()) {
        std::fprintf(stderr, "velmark-snapshot: cannot use the lists file %s\n", sysInfo.procListFault().c_str());
        return 1;
    }
    const Snapshot snapshot = takeSnapshot(sysInfo, kernel, *options);
    const std::string text = options->json ? snapshotJson(snapshot) : snapshotText(snapshot);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}

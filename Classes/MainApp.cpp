// Entry point of Velmark_1: lets the process keep a file open per task,
// builds the root view below the status bar, makes VelmarkApp the
// application object and runs it with its screen served to web browsers;
// the display prints the address to open, and serves the host's metrics to
// a scraper when asked to.
#include "Classes/FleetMetrics.h"
#include "Classes/ProcList.h"
#include "Classes/ProcListPath.h"
#include "Classes/VelmarkApp.h"

#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/View.h"

#include "Platform/Display/Launcher.h"
#include "Platform/Server/StandardStreams.h"
#include "Platform/Kernel/TaskFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

// The string tables speak English when the user's settings name no
// language at all (LANG=C.UTF-8, common on servers), instead of showing
// their keys.
void speakEnglishWithoutALanguage()
{
    // The first variable set decides, in the order gettext reads them.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        const bool namesALanguage = std::strcmp(value, "C") != 0 && std::strcmp(value, "POSIX") != 0
                                    && std::strncmp(value, "C.", 2) != 0;
        if (namesALanguage)
            return;
        break;
    }
    setenv("LANGUAGE", "en", 1);
}

// Each scrape is one pass over the kernel's figures on the run loop; the
// screens' tables and figures are not touched. It reads through the
// screens' kernel, so it preads the task files their refreshes keep open
// instead of opening its own, and costs less than one refresh of a screen.
class KernelMetrics final : public server::MetricsSource
{
public:
    explicit KernelMetrics(kernel::KernelInterface& kernel) : m_kernel(kernel) {}

    void setGroupLimit(std::size_t limit) { m_groupLimit = limit; }

    std::string metricsText(server::ScrapeFormat format) override
    {
        return ::metricsText(collectHostMetrics(m_kernel, m_groupLimit), format == server::ScrapeFormat::OpenMetrics
                                                                              ? MetricsFormat::OpenMetrics
                                                                              : MetricsFormat::PrometheusText);
    }

private:
    kernel::KernelInterface& m_kernel;
    std::size_t m_groupLimit = kDefaultGroupLimit;
};

// Refreshes keep each task's files open; on a machine with more tasks than
// the soft open-files limit allows they would otherwise reopen most of them.
// Said on standard error, where the address's line is not.
void raiseOpenFileLimitAndSay()
{
    const auto limit = kernel::raiseOpenFileLimit();
    if (!limit)
        std::fprintf(stderr, "Velmark open files: the limit stays as it is: %s\n", limit.error().text.c_str());
    else if (limit->now != limit->before)
        std::fprintf(stderr, "Velmark open files: up to %llu (raised from %llu)\n",
                     static_cast<unsigned long long>(limit->now), static_cast<unsigned long long>(limit->before));
    else
        std::fprintf(stderr, "Velmark open files: up to %llu\n", static_cast<unsigned long long>(limit->now));
}

// A refresh of a long list builds megabytes of message text and change
// records for a moment. Once such a mapped buffer is freed, glibc raises its
// mapping threshold and serves the next ones from the heap, whose pages stay
// with the program after they are freed; a fixed threshold keeps every large
// buffer mapped on its own, so that its memory goes back when it is freed.
void returnLargeBuffersWhenFreed()
{
    constexpr int LARGE_BUFFER = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, LARGE_BUFFER);
}

// Names the lists file when it can be used, and otherwise why not.
void sayWhichListsFile(const std::string& path)
{
    std::vector<StringData> blackList;
    std::vector<StringData> whiteList;
    const base::Status read = readProcList(path.c_str(), blackList, whiteList);
    if (read)
        std::fprintf(stderr, "Velmark lists: %s\n", path.c_str());
    else
        std::fprintf(stderr, "Velmark lists: %s; ending processes is off until Velmark is restarted with a sound lists file\n",
                     read.error().text.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Before the kernel's /proc folder or the run loop take a descriptor.
    if (auto streams = server::openClosedStandardStreams(); !streams) {
        std::fprintf(stderr, "Velmark: %s\n", streams.error().text.c_str());
        return 1;
    }
    speakEnglishWithoutALanguage();
    returnLargeBuffersWhenFreed();
    CView root;
    root.create({0, 20, 320, 480}, nullptr);
    // instance() makes a VelmarkApp whenever there is none yet.
    auto* app = static_cast<VelmarkApp*>(VelmarkApp::instance());
    app->setMainView(&root);

    // The web client and the pictures and pages it may show lie in the
    // application directory beside the program.
    const std::filesystem::path bundle = display::programFolder();
    const display::DisplayFolders folders{bundle / "web", {bundle / "skins"}};
    KernelMetrics metrics(VelmarkApp::machine());
    // Once the options say the screen is served (not after --help), and
    // before the screen's server, which sizes its share of descriptors by
    // the open-files limit it finds.
    const auto startUp = [&](const server::LaunchOptions& options) {
        if (options.metricsGroups)
            metrics.setGroupLimit(*options.metricsGroups);
        raiseOpenFileLimitAndSay();
        const std::string lists = chooseProcListPath(options.listsFile, bundle.string());
        app->setProcListPath(StringData(lists.c_str()));
        app->setLiveInterval(static_cast<float>(options.liveSeconds));
        // Said before the screen's address, which stays the last line. The
        // pages read the file again when they are made and refuse every
        // kill and clean if they cannot use it.
        sayWhichListsFile(lists);
    };
    const display::Launcher screen({"Velmark", "velmark"}, folders, startUp, &metrics);
    const int status = app->run(argc, argv, &screen);

    // The run loop has ended: the views go before the root they hang from.
    delete g_app;
    g_app = nullptr;
    return status;
}

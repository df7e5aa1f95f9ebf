#include "Classes/ProcListPath.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The user's own lists file, or nothing when neither variable says where
// the user's settings live. A relative XDG_CONFIG_HOME is ignored, as the
// XDG rules ask.
std::string userProcListPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::string(config) + "/velmark/ProcList.xml";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.config/velmark/ProcList.xml";
    return {};
}

bool exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

}  // namespace

std::string chooseProcListPath(const std::string& requested, const std::string& bundleDir)
{
    const std::string own = requested.empty() ? userProcListPath() : requested;
    return exists(own) ? own : bundleDir + "/ProcList.xml";
}

#include "Classes/ProcListPath.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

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

// Something is there, or may be: a path that cannot be looked at (a folder
// it lies in that may not be searched) or a dangling link is chosen, so
// that reading it fails and says why, instead of the bundle's lists being
// used in its place.
bool exists(const std::string& path)
{
    struct stat status {};
    return !path.empty() && (::lstat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR));
}

}  // namespace

std::string chooseProcListPath(const std::string& requested, const std::string& bundleDir)
{
    const std::string own = requested.empty() ? userProcListPath() : requested;
    return exists(own) ? own : bundleDir + "/ProcList.xml";
}

#include "Platform/Server/BrowserOpener.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace server {

BrowserOpener::~BrowserOpener()
{
    if (!m_forwardFile.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_forwardFile, ignored);
    }
}

base::Status BrowserOpener::open(const std::string& address, const std::string& title)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string pattern = std::string(runtime && *runtime ? runtime : "/tmp") + "/velmark-open-XXXXXX.html";
    // mkstemps creates the file readable by its owner only.
    int fd = ::mkstemps(pattern.data(), 5);
    if (fd < 0)
        return base::errnoError(errno, "cannot create a file to open the browser with");
    std::string page = "<!doctype html><meta http-equiv=\"refresh\" content=\"0;url=" + address + "\"><title>" + title + "</title>\n";
    bool written = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    ::close(fd);
    m_forwardFile = pattern;
    if (!written)
        return base::Error{0, "cannot write " + pattern};

    // xdg-open may block until the browser exits; a shell puts it in the
    // background and returns at once, so no child is left unreaped.
    const char* arguments[] = {"sh", "-c", "xdg-open \"$1\" >/dev/null 2>&1 &", "sh", pattern.c_str(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
        return base::Error{0, "cannot start xdg-open"};
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return base::Error{0, "xdg-open did not start"};
    return base::Done{};
}

}  // namespace server

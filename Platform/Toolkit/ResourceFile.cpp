/*
 * Opens a file, checks type and size on the open descriptor, then reads it in chunks, returning
 * the whole contents or nothing.
 */
#include "Platform/Toolkit/ResourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace toolkit {

namespace {

void refuse(const std::string& path, const std::string& why)
{
    std::cerr << "resource file " << path << " refused: " << why << "\n";
}

} // namespace

std::optional<std::string> readResourceFile(const std::string& path, std::size_t limit)
{
    // O_NOCTTY keeps a terminal device at this path from becoming the controlling terminal before
    // its type is checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            refuse(path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> bytes;
    // Asking the descriptor rather than the path means the file checked is the one read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        refuse(path, std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        refuse(path, "not a regular file");
    } else if (static_cast<std::size_t>(info.st_size) > limit) {
        refuse(path, "over " + std::to_string(limit) + " bytes");
    } else {
        // The size is read again as it comes: the file may grow meanwhile.
        std::string text;
        char chunk[16384];
        ssize_t got = 0;
        // Stops once the text passes the limit, so at most one chunk more than the limit is held.
        // A file of exactly the limit is accepted: the next read returns 0. An interrupted read is
        // retried.
        while (text.size() <= limit && ((got = ::read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))) {
            if (got > 0)
                text.append(chunk, static_cast<std::size_t>(got));
        }
        if (got < 0)
            refuse(path, std::strerror(errno));
        else if (text.size() > limit)
            refuse(path, "over " + std::to_string(limit) + " bytes");
        else
            bytes = std::move(text);
    }
    ::close(fd);
    return bytes;
}

} // namespace toolkit

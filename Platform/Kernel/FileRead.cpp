#include "Platform/Kernel/FileRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kernel {

base::Result<FileDescriptor> openForReading(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return base::errnoError(errno, path.native());
    return FileDescriptor(fd);
}

base::Result<std::string> readAll(const FileDescriptor& file, std::string_view context)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::pread(file.get(), chunk, sizeof chunk, static_cast<off_t>(text.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return base::errnoError(errno, context);
        }
        text.append(chunk, static_cast<std::size_t>(got));
        // A /proc file hands over all of its text in one read that fits;
        // asking again would make the kernel build the text a second time.
        if (static_cast<std::size_t>(got) < sizeof chunk)
            return text;
    }
}

base::Result<std::string> readTextFile(const std::filesystem::path& path)
{
    auto file = openForReading(path);
    if (!file)
        return file.error();
    return readAll(*file, path.native());
}

}  // namespace kernel

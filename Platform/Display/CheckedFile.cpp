#include "Platform/Display/CheckedFile.h"

#include "Platform/Display/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace display {

namespace {

std::string why(const std::filesystem::path& path, const std::string& what)
{
    return path.string() + ": " + what;
}

std::string systemError(const std::filesystem::path& path, int error)
{
    return why(path, std::strerror(error));
}

std::optional<std::string> trustProblem(const struct stat& status, FileTrust trust)
{
    const uid_t user = ::geteuid();
    if (trust == FileTrust::Private) {
        if (status.st_uid != user && user != 0)
            return "is not owned by you; a secret must be";
        if (status.st_mode & (S_IRWXG | S_IRWXO))
            return "may be read or changed by others; make it yours only (chmod 600)";
    } else {
        if (status.st_uid != user && status.st_uid != 0)
            return "is owned by neither you nor root";
        if (status.st_mode & (S_IWGRP | S_IWOTH))
            return "may be changed by others; let only its owner write it (chmod go-w)";
    }
    return std::nullopt;
}

}  // namespace

FileText readCheckedFile(const std::filesystem::path& path, FileTrust trust, std::size_t maxBytes)
{
    // Not blocking on open: a FIFO put there would otherwise hang the program.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ELOOP)
            return {std::nullopt, why(path, "is a symbolic link; name the file itself"), false};
        return {std::nullopt, systemError(path, error), error == ENOENT};
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return {std::nullopt, systemError(path, errno), false};
    if (!S_ISREG(status.st_mode))
        return {std::nullopt, why(path, "is not a regular file"), false};
    if (auto problem = trustProblem(status, trust))
        return {std::nullopt, why(path, *problem), false};
    if (static_cast<std::size_t>(status.st_size) > maxBytes)
        return {std::nullopt, why(path, "is larger than " + std::to_string(maxBytes) + " bytes"), false};

    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {std::nullopt, got < 0 ? systemError(path, errno) : why(path, "shrank while being read"), false};
        filled += static_cast<std::size_t>(got);
    }
    return {std::move(text), {}, false};
}

std::optional<std::string> createPrivateFile(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return systemError(folder, errno);
    struct stat status {};
    if (::fstat(directory.get(), &status) != 0)
        return systemError(folder, errno);
    // In a folder others may write, someone could swap the file after it
    // is made.
    if (auto problem = trustProblem(status, FileTrust::Settings))
        return why(folder, *problem);

    const std::string name = path.filename().string();
    FileDescriptor file(::openat(directory.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return systemError(path, errno);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(file.get(), text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            const int error = put < 0 ? errno : EIO;
            ::unlinkat(directory.get(), name.c_str(), 0);
            return systemError(path, error);
        }
        written += static_cast<std::size_t>(put);
    }
    if (::fsync(file.get()) != 0) {
        const int error = errno;
        ::unlinkat(directory.get(), name.c_str(), 0);
        return systemError(path, error);
    }
    return std::nullopt;
}

}  // namespace display

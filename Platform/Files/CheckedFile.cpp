#include "Platform/Files/CheckedFile.h"

#include "Platform/Base/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace files {

using base::FileDescriptor;

namespace {

// A rule the file breaks, not a failed system call.
base::Error why(const std::filesystem::path& path, const std::string& what)
{
    return base::Error{0, path.string() + ": " + what};
}

base::Error systemError(const std::filesystem::path& path, int error)
{
    return base::errnoError(error, path.string());
}

std::string modeText(const struct stat& status)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return text;
}

bool isSecret(FileTrust trust)
{
    return trust == FileTrust::Private || trust == FileTrust::PrivateToPrint;
}

}  // namespace

base::Status checkTrust(const std::filesystem::path& path, const struct stat& status, FileTrust trust)
{
    const uid_t user = ::geteuid();
    // Root's right to read any file is no reason to trust one: its owner
    // could have chosen the secret, or what the file lets through.
    const bool ownerTrusted = status.st_uid == user || status.st_uid == 0 ||
                              (trust == FileTrust::PrivateToPrint && user == 0);
    if (!ownerTrusted)
        return why(path, "is owned by another user; it must be yours or root's");
    if (isSecret(trust) && (status.st_mode & (S_IRWXG | S_IRWXO)))
        return why(path, "may be read or changed by others (mode " + modeText(status) +
                             "); make it its owner's only: chmod 600");
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return why(path, "may be changed by others (mode " + modeText(status) +
                             "); let only its owner write it: chmod go-w");
    return base::Done{};
}

base::Result<std::string> readCheckedDescriptor(int descriptor, const std::filesystem::path& path, FileTrust trust,
                                                std::size_t maxBytes)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return systemError(path, errno);
    if (!S_ISREG(status.st_mode))
        return why(path, "is not a regular file");
    if (auto trusted = checkTrust(path, status, trust); !trusted)
        return trusted.error();
    if (static_cast<std::size_t>(status.st_size) > maxBytes)
        return why(path, "is larger than " + std::to_string(maxBytes) + " bytes");

    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(descriptor, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? systemError(path, errno) : why(path, "shrank while being read");
        filled += static_cast<std::size_t>(got);
    }
    return text;
}

base::Result<std::string> readCheckedFile(const std::filesystem::path& path, FileTrust trust, std::size_t maxBytes,
                                          Links links)
{
    const int noFollow = links == Links::Refused ? O_NOFOLLOW : 0;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.valid()) {
        const int error = errno;
        if (error == ELOOP && links == Links::Refused)
            return why(path, "is a symbolic link; name the file itself");
        return systemError(path, error);
    }
    return readCheckedDescriptor(file.get(), path, trust, maxBytes);
}

base::Status createPrivateFile(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid())
        return systemError(folder, errno);
    struct stat status {};
    if (::fstat(directory.get(), &status) != 0)
        return systemError(folder, errno);
    // In a folder others may write, someone could swap the file after it
    // is made.
    if (auto trusted = checkTrust(folder, status, FileTrust::Settings); !trusted)
        return trusted;

    const std::string name = path.filename().string();
    FileDescriptor file(::openat(directory.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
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
    return base::Done{};
}

}  // namespace files

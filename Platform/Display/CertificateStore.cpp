#include "Platform/Display/CertificateStore.h"

#include "Platform/Display/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace display {

namespace {

// Certificate chains are a few KiB; this bounds what a wrong path costs.
constexpr std::size_t kPemLimit = 1024 * 1024;

std::string describe(const std::filesystem::path& path, const std::string& problem)
{
    return path.string() + ": " + problem;
}

std::string systemError(int error) { return std::strerror(error); }

struct FileText {
    std::optional<SecretText> text;  // may hold a key, so it is wiped when it goes
    std::string error;
};

// Reads a whole regular file of at most kPemLimit bytes. Opening does not
// block, so a FIFO put in the file's place cannot hang the start.
FileText readRegular(int fd, const std::filesystem::path& path)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {std::nullopt, describe(path, systemError(errno))};
    if (!S_ISREG(info.st_mode))
        return {std::nullopt, describe(path, "not a regular file")};
    if (static_cast<std::size_t>(info.st_size) > kPemLimit)
        return {std::nullopt, describe(path, "larger than a certificate or key can be")};
    SecretText holder(std::string(static_cast<std::size_t>(info.st_size), '\0'));
    std::string& buffer = holder.text();
    std::size_t done = 0;
    while (done < buffer.size()) {
        ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {std::nullopt, describe(path, systemError(errno))};
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    buffer.resize(done);
    return {std::move(holder), {}};
}

FileText readPath(const std::filesystem::path& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return {std::nullopt, describe(path, systemError(errno))};
    return readRegular(fd.get(), path);
}

// Owned by this user, and nothing for the group or others.
std::optional<std::string> privateProblem(const struct stat& info)
{
    if (info.st_uid != ::geteuid())
        return "owned by another user";
    if ((info.st_mode & 077) != 0)
        return "open to other users (its mode should be " + std::string(S_ISDIR(info.st_mode) ? "0700" : "0600") + ")";
    return std::nullopt;
}

// Makes the folder's missing ancestors with mode 0700, as configuration
// folders are made, and then the folder itself.
std::optional<std::string> makeFolders(const std::filesystem::path& folder)
{
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
            return describe(built, "cannot make the folder: " + systemError(errno));
    }
    return std::nullopt;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

CredentialsResult fromStoredText(const FileText& read, const std::filesystem::path& file)
{
    if (!read.text)
        return {std::nullopt, read.error};
    auto result = credentialsFromPem(read.text->text(), read.text->text());
    if (!result.credentials)
        result.error = describe(file, result.error + "; remove the file to have a new certificate made");
    return result;
}

}  // namespace

CredentialsResult readCredentialFiles(const std::filesystem::path& certificate, const std::filesystem::path& key)
{
    auto certificateText = readPath(certificate);
    if (!certificateText.text)
        return {std::nullopt, "cannot read the certificate " + certificateText.error};
    auto keyText = readPath(key);
    if (!keyText.text)
        return {std::nullopt, "cannot read the key " + keyText.error};
    auto result = credentialsFromPem(certificateText.text->text(), keyText.text->text());
    if (!result.credentials)
        result.error = certificate.string() + " and " + key.string() + ": " + result.error;
    return result;
}

std::filesystem::path configFolder(const char* xdgConfigHome, const char* home)
{
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::filesystem::path(xdgConfigHome) / "velmark";
    if (home && home[0] == '/')
        return std::filesystem::path(home) / ".config" / "velmark";
    return {};
}

StoredCredentials storedCredentials(const std::filesystem::path& folder, const std::vector<std::string>& addresses,
                                    const std::string& commonName)
{
    const auto file = folder / kStoredCredentialsName;
    StoredCredentials stored{{}, file, false};
    auto fail = [&](std::string error) {
        stored.result = {std::nullopt, std::move(error)};
        return std::move(stored);
    };
    if (auto problem = makeFolders(folder))
        return fail(*problem);
    // Everything below goes through this descriptor, so the folder checked
    // is the folder used, even if its name is moved meanwhile.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory)
        return fail(describe(folder, errno == ENOTDIR || errno == ELOOP ? "not a folder" : systemError(errno)));
    struct stat info {};
    if (::fstat(directory.get(), &info) != 0)
        return fail(describe(folder, systemError(errno)));
    if (auto problem = privateProblem(info))
        return fail(describe(folder, *problem + "; not keeping a private key there"));

    FileDescriptor existing(::openat(directory.get(), kStoredCredentialsName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!existing && errno != ENOENT)
        return fail(describe(file, systemError(errno)));
    if (existing) {
        if (::fstat(existing.get(), &info) != 0)
            return fail(describe(file, systemError(errno)));
        if (auto problem = S_ISREG(info.st_mode) ? privateProblem(info) : std::optional<std::string>("not a regular file"))
            return fail(describe(file, *problem + "; not using it"));
        stored.result = fromStoredText(readRegular(existing.get(), file), file);
        return stored;
    }

    auto made = makeSelfSigned(addresses, commonName);
    if (!made.credentials)
        return fail(made.error);
    // Written under a name of its own, then linked into place: linking fails
    // rather than replaces when another start got there first, and no reader
    // ever sees half a file.
    const std::string partName = std::string(kStoredCredentialsName) + ".new-" + std::to_string(::getpid());
    ::unlinkat(directory.get(), partName.c_str(), 0);
    FileDescriptor part(::openat(directory.get(), partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!part)
        return fail(describe(folder / partName, systemError(errno)));
    const bool written = writeAll(part.get(), made.credentials->privateKeyPem.text()) &&
                         writeAll(part.get(), made.credentials->certificatePem) && ::fsync(part.get()) == 0;
    const int writeError = errno;
    if (!written) {
        ::unlinkat(directory.get(), partName.c_str(), 0);
        return fail(describe(file, "cannot write: " + systemError(writeError)));
    }
    const bool linked = ::linkat(directory.get(), partName.c_str(), directory.get(), kStoredCredentialsName, 0) == 0;
    const int linkError = errno;
    ::unlinkat(directory.get(), partName.c_str(), 0);
    if (!linked && linkError == EEXIST)
        return storedCredentials(folder, addresses, commonName);  // another start made one: use that
    if (!linked)
        return fail(describe(file, "cannot write: " + systemError(linkError)));
    ::fsync(directory.get());
    stored.result = std::move(made);
    stored.made = true;
    return stored;
}

}  // namespace display

#include "Platform/Server/CertificateStore.h"

#include "Platform/Server/HostAddresses.h"

#include "Platform/Files/CheckedFile.h"
#include "Platform/Base/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <iterator>

namespace server {

namespace {

using base::FileDescriptor;
using files::FileTrust;

// Certificate chains are a few KiB; this bounds what a wrong path costs.
constexpr std::size_t kPemLimit = 1024 * 1024;

base::Error describe(const std::filesystem::path& path, const std::string& problem)
{
    return base::Error{0, path.string() + ": " + problem};
}

base::Error systemError(const std::filesystem::path& path, int error) { return base::errnoError(error, path.string()); }

// Makes the folder's missing ancestors with mode 0700, as configuration
// folders are made, and then the folder itself.
base::Status makeFolders(const std::filesystem::path& folder)
{
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
            return base::errnoError(errno, built.string() + ": cannot make the folder");
    }
    return base::Done{};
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

// A text that may hold a key, wiped when it goes.
base::Result<SecretText> secretOf(base::Result<std::string> read)
{
    if (!read)
        return read.error();
    return SecretText(std::move(*read));
}

base::Result<TlsCredentials> fromStoredText(const base::Result<SecretText>& read, const std::filesystem::path& file)
{
    if (!read)
        return read.error();
    auto result = credentialsFromPem(read->text(), read->text());
    if (!result)
        return describe(file, result.error().text + "; remove the file to have a new certificate made");
    return result;
}

}  // namespace

base::Result<TlsCredentials> readCredentialFiles(const std::filesystem::path& certificate, const std::filesystem::path& key)
{
    // Both may be symbolic links: certbot's live folder links to its latest
    // files. The files themselves are checked.
    auto certificateText = files::readCheckedFile(certificate, FileTrust::Settings, kPemLimit, files::Links::Followed);
    if (!certificateText)
        return base::Error{certificateText.error().code, "cannot read the certificate " + certificateText.error().text};
    auto keyText = secretOf(files::readCheckedFile(key, FileTrust::Private, kPemLimit, files::Links::Followed));
    if (!keyText)
        return base::Error{keyText.error().code, "cannot read the key " + keyText.error().text};
    auto result = credentialsFromPem(*certificateText, keyText->text());
    if (!result)
        return base::Error{0, certificate.string() + " and " + key.string() + ": " + result.error().text};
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

namespace {

std::vector<std::string> allOf(const CertificateNames& names)
{
    std::vector<std::string> all = names.hostNames;
    all.insert(all.end(), names.ipAddresses.begin(), names.ipAddresses.end());
    std::sort(all.begin(), all.end());
    return all;
}

std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

// "it expired on 2027-01-02" or "it expires on 2027-01-02", in UTC.
std::string validityChange(std::chrono::system_clock::time_point notAfter, std::chrono::system_clock::time_point now)
{
    const std::time_t end = std::chrono::system_clock::to_time_t(notAfter);
    std::tm day{};
    char date[16] = "";
    if (::gmtime_r(&end, &day) != nullptr)
        std::strftime(date, sizeof date, "%Y-%m-%d", &day);
    return std::string(notAfter <= now ? "it expired on " : "it expires on ") + date;
}

}  // namespace

std::string describeChange(const CertificateNames& before, const CertificateNames& now)
{
    const auto old = allOf(before);
    const auto current = allOf(now);
    std::vector<std::string> added;
    std::vector<std::string> dropped;
    std::set_difference(current.begin(), current.end(), old.begin(), old.end(), std::back_inserter(added));
    std::set_difference(old.begin(), old.end(), current.begin(), current.end(), std::back_inserter(dropped));
    std::string text;
    if (!added.empty())
        text = "it now also names " + listed(added);
    if (!dropped.empty())
        text += (text.empty() ? "it" : "; it") + std::string(" no longer names ") + listed(dropped);
    return text;
}

StoredCredentials storedCredentials(const std::filesystem::path& folder, const CertificateNames& names,
                                    const std::string& commonName, std::chrono::system_clock::time_point now)
{
    const auto file = folder / kStoredCredentialsName;
    auto fail = [&](base::Error error) { return StoredCredentials{std::move(error), file, false, {}}; };
    if (auto made = makeFolders(folder); !made)
        return fail(made.error());
    // Everything below goes through this descriptor, so the folder checked
    // is the folder used, even if its name is moved meanwhile.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.valid())
        return fail(errno == ENOTDIR || errno == ELOOP ? describe(folder, "not a folder") : systemError(folder, errno));
    struct stat info {};
    if (::fstat(directory.get(), &info) != 0)
        return fail(systemError(folder, errno));
    if (auto isPrivate = files::checkTrust(folder, info, FileTrust::Private); !isPrivate)
        return fail(base::Error{0, isPrivate.error().text + "; not keeping a private key there"});

    std::string change;
    FileDescriptor existing(::openat(directory.get(), kStoredCredentialsName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!existing.valid() && errno != ENOENT)
        return fail(systemError(file, errno));
    if (existing.valid()) {
        auto read = secretOf(files::readCheckedDescriptor(existing.get(), file, FileTrust::Private, kPemLimit));
        if (!read && read.error().code == 0)
            return fail(base::Error{0, read.error().text + "; not using it"});
        auto stored = fromStoredText(read, file);
        if (!stored)
            return StoredCredentials{std::move(stored), file, false, {}};
        if (stored->names != names)
            change = describeChange(stored->names, names);
        else if (stored->notAfter - now < kRenewBefore)
            change = validityChange(stored->notAfter, now);
        else
            return StoredCredentials{std::move(stored), file, false, {}};
    }

    auto made = makeSelfSigned(names, commonName);
    if (!made)
        return fail(made.error());
    // Written under a name of its own, then linked into place: linking fails
    // rather than replaces when another start got there first, and no reader
    // ever sees half a file. A certificate for other names is replaced in
    // one step, so the file always holds one whole certificate.
    const std::string partName = std::string(kStoredCredentialsName) + ".new-" + std::to_string(::getpid());
    ::unlinkat(directory.get(), partName.c_str(), 0);
    FileDescriptor part(::openat(directory.get(), partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!part.valid())
        return fail(systemError(folder / partName, errno));
    const bool written = writeAll(part.get(), made->privateKeyPem.text()) && writeAll(part.get(), made->certificatePem) &&
                         ::fsync(part.get()) == 0;
    const int writeError = errno;
    if (!written) {
        ::unlinkat(directory.get(), partName.c_str(), 0);
        return fail(base::errnoError(writeError, file.string() + ": cannot write"));
    }
    const bool replacing = existing.valid();
    const bool placed = replacing ? ::renameat(directory.get(), partName.c_str(), directory.get(), kStoredCredentialsName) == 0
                                  : ::linkat(directory.get(), partName.c_str(), directory.get(), kStoredCredentialsName, 0) == 0;
    const int placeError = errno;
    if (!replacing || !placed)
        ::unlinkat(directory.get(), partName.c_str(), 0);
    if (!placed && !replacing && placeError == EEXIST)
        return storedCredentials(folder, names, commonName, now);  // another start made one: use that
    if (!placed)
        return fail(base::errnoError(placeError, file.string() + ": cannot write"));
    ::fsync(directory.get());
    return StoredCredentials{std::move(made), file, true, std::move(change)};
}

namespace {

// What a self-made certificate must name: the machine's names and every
// address a listener that speaks TLS answers on.
CertificateNames certificateNames(const LaunchOptions& options)
{
    std::vector<std::string> addresses;
    if (servesTls(options))
        addresses = listenedAddresses(options.listenAddress);
    if (metricsServesTls(options)) {
        auto metrics = listenedAddresses(options.metricsListen->address);
        addresses.insert(addresses.end(), metrics.begin(), metrics.end());
    }
    return CertificateNames::of(machineNames(), std::move(addresses));
}

}  // namespace

ScreenCredentials screenCredentials(const LaunchOptions& options, const std::string& commonName, const char* xdgConfigHome,
                                    const char* home)
{
    if (!options.certificateFile.empty())
        return {readCredentialFiles(options.certificateFile, options.keyFile), {}};
    auto folder = configFolder(xdgConfigHome, home);
    if (folder.empty())
        return {base::Error{0, "no folder for the screen's certificate: set XDG_CONFIG_HOME or HOME, or give --cert and --key"}, {}};
    auto stored = storedCredentials(folder, certificateNames(options), commonName);
    std::string note = " (" + std::string(stored.made ? "new, kept in " : "kept in ") + stored.file.string() +
                       (stored.change.empty() ? "" : "; the fingerprint changed: " + stored.change) + ")";
    return {std::move(stored.result), std::move(note)};
}

}  // namespace server

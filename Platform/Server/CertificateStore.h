#pragma once
// The files behind the screen's TLS: the user's own certificate and key, or
// the certificate the program makes for itself on first start and keeps in
// its configuration folder, readable by its owner only, for later starts.

#include "Platform/Base/Result.h"
#include "Platform/Server/LaunchOptions.h"
#include "Platform/Server/TlsCredentials.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace server {

// The user's certificate (with any chain) and key, from PEM files; both must
// be readable regular files and the key the certificate's.
base::Result<TlsCredentials> readCredentialFiles(const std::filesystem::path& certificate, const std::filesystem::path& key);

// "$XDG_CONFIG_HOME/velmark", or "$HOME/.config/velmark" when that is unset
// or not absolute; empty when neither says where.
std::filesystem::path configFolder(const char* xdgConfigHome, const char* home);

// The one file the store keeps, key and certificate together, so that a
// reader never sees a key of one run with the certificate of another.
inline constexpr const char* kStoredCredentialsName = "screen.pem";

struct StoredCredentials {
    base::Result<TlsCredentials> result;
    std::filesystem::path file;
    bool made = false;  // this start made the certificate
    // Why the stored certificate was replaced ("it now also names ...; it
    // no longer names ...", "it expired on 2027-01-02"); empty when none was.
    std::string change;
};

// The stored certificate when it names exactly `names` and is still valid
// for a while at `now`; otherwise a new one for them, subject `commonName`,
// which takes the place of the old one: a certificate that leaves out a name
// the server answers to fails the clients that use it, one that names an
// address the machine gave up vouches for whoever has it now, and an expired
// one is refused by every browser. One that expires within
// `kRenewBefore` is made anew too, so a service restarted now and then never
// serves an expired one.
// The folder is made with mode 0700 and the file with 0600; a folder or
// file that is not the user's own, or that others may read, is refused
// rather than used or replaced.
inline constexpr std::chrono::hours kRenewBefore{30 * 24};
StoredCredentials storedCredentials(const std::filesystem::path& folder, const CertificateNames& names,
                                    const std::string& commonName,
                                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The screen's credentials for `options`: the user's own files when they
// name some, else the program's own certificate kept in the configuration
// folder (see configFolder), made for the machine's names and every address
// a listener that speaks TLS answers on, subject `commonName`.
struct ScreenCredentials {
    base::Result<TlsCredentials> result;
    // " (kept in FILE)", " (new, kept in FILE; the fingerprint changed: ...)",
    // or empty for the user's own.
    std::string note;
};
ScreenCredentials screenCredentials(const LaunchOptions& options, const std::string& commonName, const char* xdgConfigHome,
                                    const char* home);

// What `now` names that `before` did not, and the other way round, in words.
std::string describeChange(const CertificateNames& before, const CertificateNames& now);

}  // namespace server

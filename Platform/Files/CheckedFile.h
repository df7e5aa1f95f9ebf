#pragma once
// The one rule for the files that decide who may do what: the screen's
// secret, the scraper's token, the configuration, the lists file, the
// certificate and its key. Each is read only when its owner and mode say
// that nobody else can have changed it, and a secret only when nobody else
// can have read it either.

#include "Platform/Base/Result.h"

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace files {

enum class FileTrust {
    // A secret: owned by the user or root, and neither readable nor
    // writable by group or others.
    Private,
    // A secret that is only printed, never used to let anyone in: root may
    // also print one that another user owns, so that an administrator can
    // print a service's address. Nothing that serves uses this.
    PrivateToPrint,
    // Settings: owned by the user or root, and writable by neither group nor
    // others.
    Settings,
};

// Whether the file's last path component may be a symbolic link. Only a
// file that is commonly handed over as one says Followed (mounted secrets,
// certbot's live certificate folder); the file it leads to is checked.
enum class Links {
    Refused,
    Followed,
};

// Whether a regular file or a folder with this status meets `trust` for
// this process's user (root is no exception: another user's file is
// refused). The error names `path` and what to change.
base::Status checkTrust(const std::filesystem::path& path, const struct stat& status, FileTrust trust);

// Reads a regular file of at most `maxBytes` that meets `trust`. Opening
// never blocks, so a FIFO put in the file's place cannot hang the program.
// The error's code is ENOENT when the file does not exist.
base::Result<std::string> readCheckedFile(const std::filesystem::path& path, FileTrust trust, std::size_t maxBytes,
                                          Links links = Links::Refused);

// The same for a file already opened (by openat in a checked folder);
// `path` names it in errors.
base::Result<std::string> readCheckedDescriptor(int descriptor, const std::filesystem::path& path, FileTrust trust,
                                                std::size_t maxBytes);

// Creates `path` with mode 0600 holding `text`, in a folder that meets
// Settings; an existing file is never replaced.
base::Status createPrivateFile(const std::filesystem::path& path, const std::string& text);

}  // namespace files

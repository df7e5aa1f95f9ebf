#pragma once
// Small files that steer the program or hold its secret, read and written
// only when their owner and mode say nobody else can have changed or read
// them.

#include "Platform/Base/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace display {

enum class FileTrust {
    // Owned by the user and neither readable nor writable by group or others
    // (a secret). Root may also read a file another user owns, so that an
    // administrator can print a service's address.
    Private,
    // Owned by the user or root and writable by neither group nor others
    // (settings).
    Settings,
};

// Reads a regular file of at most `maxBytes` that meets `trust`; a symbolic
// link as the last part of the path is refused. The error's code is ENOENT
// when the file does not exist.
base::Result<std::string> readCheckedFile(const std::filesystem::path& path, FileTrust trust, std::size_t maxBytes);

// Creates `path` with mode 0600 holding `text`, in a directory the user or
// root owns that neither group nor others may write; an existing file is
// never replaced.
base::Status createPrivateFile(const std::filesystem::path& path, const std::string& text);

}  // namespace display

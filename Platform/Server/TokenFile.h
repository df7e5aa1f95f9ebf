#pragma once
// A screen's secret kept in a file across starts, so that a service's
// address stays the same and its administrator can print it.

#include "Platform/Base/Result.h"
#include "Platform/Server/AccessToken.h"

#include <filesystem>

namespace server {

// What the token is read for. A screen that serves with it makes the file
// when there is none; printing the address never makes one (the service
// would refuse a file that is not its own) and, run as root, may read the
// service's file.
enum class TokenUse { Serve, Print };

// The token the file holds; when the file does not exist and the token is
// to serve, a new one, written to it with mode 0600. The file must be a
// regular file, the user's or root's, only its owner may read; the token
// itself is never part of an error.
base::Result<AccessToken> loadTokenFile(const std::filesystem::path& path, TokenUse use);

// Whether `text` can be a token: 32 to 256 letters, digits, "-" or "_", the
// characters an address's fragment carries unchanged.
bool isTokenText(const std::string& text);

}  // namespace server

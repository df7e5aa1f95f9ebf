#pragma once
// The media type a served file is sent with, by its extension.

#include <filesystem>
#include <string>

namespace server {

// Unknown extensions are sent as opaque bytes, which a browser never runs.
std::string contentTypeFor(const std::filesystem::path& file);

}  // namespace server

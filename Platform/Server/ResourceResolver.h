#pragma once
// Maps request paths to files inside a few mounted folders, and files back to
// request paths. A path is decoded and made canonical (dot segments, percent
// escapes and symbolic links resolved) before it is checked against its
// folder, so no spelling of a request reaches a file outside the folders.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class ResourceResolver {
public:
    // `urlPrefix` starts and ends with '/', e.g. "/res/0/"; a missing folder is
    // left out, so nothing is ever served from it.
    void mount(std::string urlPrefix, const std::filesystem::path& folder);

    // The regular file a request path names, or nothing (the caller answers 404).
    std::optional<std::filesystem::path> resolve(std::string_view requestPath) const;

    // Where a request path points inside its folder, whether or not a file is
    // there (links to missing pages still go to the program to decide); nothing
    // when the path leads out of every folder.
    std::optional<std::filesystem::path> locate(std::string_view requestPath) const;

    // The request path under which a file is served, or nothing when the file
    // lies outside every mounted folder.
    std::optional<std::string> urlFor(const std::filesystem::path& file) const;

private:
    struct Mount {
        std::string urlPrefix;
        std::filesystem::path folder;  // canonical
    };
    std::vector<Mount> m_mounts;
};

// Escapes everything but letters, digits, '/' and "-_.~" as %XX.
std::string percentEncodePath(std::string_view path);

// Decodes %XX escapes; nothing for a malformed escape or an encoded NUL.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace server

#include "Platform/Server/ResourceResolver.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace server {

namespace fs = std::filesystem;

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isInside(const fs::path& file, const fs::path& folder)
{
    auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end();
}

}  // namespace

std::string percentEncodePath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            result += static_cast<char>(c);
        else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 0x0f];
        }
    }
    return result;
}

std::optional<std::string> percentDecode(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0')
            return std::nullopt;
        result += c;
    }
    return result;
}

void ResourceResolver::mount(std::string urlPrefix, const fs::path& folder)
{
    std::error_code error;
    auto canonical = fs::canonical(folder, error);
    if (error || !fs::is_directory(canonical, error))
        return;
    m_mounts.push_back({std::move(urlPrefix), canonical});
}

std::optional<fs::path> ResourceResolver::locate(std::string_view requestPath) const
{
    requestPath = requestPath.substr(0, requestPath.find_first_of("?#"));
    auto decoded = percentDecode(requestPath);
    if (!decoded || decoded->find('\\') != std::string::npos)
        return std::nullopt;
    // Longest prefix first, so "/res/0/" wins over "/".
    const Mount* best = nullptr;
    for (const auto& mount : m_mounts) {
        if (decoded->starts_with(mount.urlPrefix) && (!best || mount.urlPrefix.size() > best->urlPrefix.size()))
            best = &mount;
    }
    if (!best)
        return std::nullopt;
    std::string relative = decoded->substr(best->urlPrefix.size());
    if (relative.empty() || relative.back() == '/')
        relative += "index.html";
    std::error_code error;
    // Resolves links and dot segments as far as the path exists.
    auto file = fs::weakly_canonical(best->folder / fs::path(relative).relative_path(), error);
    if (error || !isInside(file.lexically_normal(), best->folder))
        return std::nullopt;
    return file.lexically_normal();
}

std::optional<fs::path> ResourceResolver::resolve(std::string_view requestPath) const
{
    // An existing path comes back from locate() fully canonical.
    auto located = locate(requestPath);
    std::error_code error;
    if (!located || !fs::is_regular_file(*located, error))
        return std::nullopt;
    return located;
}

std::optional<std::string> ResourceResolver::urlFor(const fs::path& file) const
{
    std::error_code error;
    auto canonical = fs::canonical(file, error);
    if (error)
        return std::nullopt;
    const Mount* best = nullptr;
    for (const auto& mount : m_mounts) {
        if (isInside(canonical, mount.folder) && (!best || mount.folder.string().size() > best->folder.string().size()))
            best = &mount;
    }
    if (!best)
        return std::nullopt;
    return best->urlPrefix + percentEncodePath(canonical.lexically_relative(best->folder).generic_string());
}

}  // namespace server

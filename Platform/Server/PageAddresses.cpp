#include "Platform/Server/PageAddresses.h"

#include "Platform/Server/RequestRouter.h"
#include "Platform/Server/ResourceResolver.h"

namespace server {

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";

bool isWebAddress(const std::string& address)
{
    return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace

std::optional<std::string> PageAddresses::browserAddress(const std::string& programAddress) const
{
    if (isWebAddress(programAddress))
        return programAddress;
    if (!programAddress.starts_with(kFileScheme))
        return std::nullopt;
    std::string_view rest = std::string_view(programAddress).substr(kFileScheme.size());
    if (rest.starts_with(kLocalHost))
        rest.remove_prefix(kLocalHost.size());
    if (!rest.starts_with('/'))
        return std::nullopt;
    auto fragmentAt = rest.find_first_of("?#");
    auto path = percentDecode(rest.substr(0, fragmentAt));
    if (!path)
        return std::nullopt;
    auto url = m_resources.urlFor(*path);
    if (!url)
        return std::nullopt;
    return *url + std::string(fragmentAt == std::string_view::npos ? std::string_view{} : rest.substr(fragmentAt));
}

std::optional<std::string> PageAddresses::programAddress(const std::string& browserAddress) const
{
    if (!browserAddress.starts_with('/'))
        return browserAddress;
    if (!browserAddress.starts_with(RequestRouter::kResourcePrefix))
        return std::nullopt;
    auto fragmentAt = browserAddress.find_first_of("?#");
    auto file = m_resources.locate(browserAddress.substr(0, fragmentAt));
    if (!file)
        return std::nullopt;
    std::string address = std::string(kFileScheme) + std::string(kLocalHost) + percentEncodePath(file->string());
    if (fragmentAt != std::string::npos)
        address += browserAddress.substr(fragmentAt);
    return address;
}

}  // namespace server

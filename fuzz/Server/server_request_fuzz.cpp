// Splits arbitrary bytes into a request's target, Host, Origin and offered
// subprotocols and runs the access rules and the file lookup on them:
// whatever is asked, no file outside the served folder may come back, no
// socket that offers a token in the clear goes on to its handshake, and no
// redirect leads off this server.

#include "Platform/Server/AccessGuard.h"
#include "Platform/Server/ResourceResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

std::string takeField(std::string_view& rest)
{
    auto end = rest.find('\n');
    std::string field(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = std::filesystem::canonical(std::filesystem::temp_directory_path());
    static const auto resolver = [] {
        server::ResourceResolver files;
        files.mount("/", folder);
        return files;
    }();
    static const server::AccessGuard guard(server::AccessToken::fromText(kToken), "127.0.0.1", 8080);

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    server::HttpRequest request;
    request.method = "GET";
    request.target = takeField(rest);
    request.host = takeField(rest);
    request.origin = takeField(rest);
    request.protocols = takeField(rest);
    request.kind = request.origin.empty() ? server::RequestKind::Page : server::RequestKind::WebSocketUpgrade;

    auto access = guard.check(request);
    bool socketAllowed = request.kind == server::RequestKind::WebSocketUpgrade && access.verdict == server::Verdict::Allow;
    if (socketAllowed && request.protocols.find("token.") != std::string::npos)
        std::abort();
    const std::string& to = access.redirect;
    if (!to.empty() && (!to.starts_with('/') || to.starts_with("//") || to.starts_with("/\\")))
        std::abort();

    if (auto file = resolver.resolve(request.target)) {
        auto [end, at] = std::mismatch(folder.begin(), folder.end(), file->begin(), file->end());
        if (end != folder.end())
            std::abort();
    }
    return 0;
}

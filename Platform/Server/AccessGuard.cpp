#include "Platform/Server/AccessGuard.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace server {

namespace {

struct HostAndPort {
    std::string name;  // lowercase; IPv6 literals keep their brackets
    std::uint16_t port = 0;
};

std::uint16_t defaultPort(Scheme scheme) { return scheme == Scheme::Https ? 443 : 80; }
std::string_view schemePrefix(Scheme scheme) { return scheme == Scheme::Https ? "https://" : "http://"; }

std::string lowercase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::optional<std::uint16_t> parsePort(std::string_view digits)
{
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<HostAndPort> parseHost(std::string_view text, std::uint16_t implicitPort)
{
    HostAndPort result{{}, implicitPort};
    std::string_view portText;
    if (text.starts_with('[')) {
        auto close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        result.name = lowercase(text.substr(0, close + 1));
        auto rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty())
                return std::nullopt;
        }
    } else {
        auto colon = text.find(':');
        result.name = lowercase(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = text.substr(colon + 1);
            if (portText.empty())
                return std::nullopt;
        }
    }
    if (result.name.empty())
        return std::nullopt;
    if (!portText.empty()) {
        auto port = parsePort(portText);
        if (!port)
            return std::nullopt;
        result.port = *port;
    }
    return result;
}

bool isIpv4Literal(std::string_view name)
{
    int parts = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        auto dot = name.find('.', start);
        auto part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
            std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts == 4;
}

bool isIpv6Literal(std::string_view name)
{
    return name.size() > 2 && name.front() == '[' && name.back() == ']' &&
           std::all_of(name.begin() + 1, name.end() - 1, [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
}

bool isWildcard(std::string_view address) { return address == "0.0.0.0" || address == "::"; }

// The offered subprotocols, one at a time, trimmed.
template <typename Visit>
void forEachProtocol(std::string_view header, Visit visit)
{
    while (!header.empty()) {
        auto end = header.find(',');
        auto item = header.substr(0, end);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        visit(item);
        if (end == std::string_view::npos)
            break;
        header.remove_prefix(end + 1);
    }
}

// A redirect may only lead to a path of this server: "//host" and "/\host"
// name another server to a browser, which also drops tabs and line breaks
// from an address before reading it.
std::string pathOnThisServer(std::string_view path)
{
    bool plainPath = path.starts_with('/') && !path.starts_with("//") && !path.starts_with("/\\") &&
                     std::none_of(path.begin(), path.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f || c == '\\'; });
    return plainPath ? std::string(path) : std::string("/");
}

// A page of an earlier version sends the token itself; the handshake never
// does, so such a page is told that its address is stale.
bool offersTokenInTheClear(std::string_view protocols)
{
    bool offered = false;
    forEachProtocol(protocols, [&](std::string_view item) { offered = offered || item.starts_with(kTokenProtocolPrefix); });
    return offered;
}

}  // namespace

bool protocolOffered(std::string_view protocols, std::string_view name)
{
    bool offered = false;
    forEachProtocol(protocols, [&](std::string_view item) { offered = offered || item == name; });
    return offered;
}

AccessGuard::AccessGuard(AccessToken token, std::string listenAddress, std::uint16_t port, Scheme scheme,
                         std::vector<std::string> certifiedNames)
    : m_token(std::move(token)), m_listenAddress(lowercase(listenAddress)), m_port(port), m_scheme(scheme)
{
    // Over plain HTTP any name can be rebound to this machine's address.
    if (m_scheme == Scheme::Https) {
        for (const auto& name : certifiedNames)
            m_certifiedNames.push_back(lowercase(name));
    }
}

bool AccessGuard::hostAllowed(const std::string& host) const
{
    auto parsed = parseHost(host, defaultPort(m_scheme));
    if (!parsed || parsed->port != m_port)
        return false;
    const auto& name = parsed->name;
    if (name == "localhost" || name == "127.0.0.1" || name == "[::1]")
        return true;
    std::string listenName = m_listenAddress.find(':') != std::string::npos ? "[" + m_listenAddress + "]" : m_listenAddress;
    if (name == listenName)
        return true;
    // A browser reached this server by the name only if the TLS handshake
    // showed a certificate for it: this server's.
    std::string_view bare = name;
    if (bare.ends_with('.'))
        bare.remove_suffix(1);  // "host.example." is the same host
    if (std::find(m_certifiedNames.begin(), m_certifiedNames.end(), bare) != m_certifiedNames.end())
        return true;
    // Listening on every interface: a phone names the machine by one of its
    // addresses. Rebinding needs a DNS name, so IP literals stay safe.
    return isWildcard(m_listenAddress) && (isIpv4Literal(name) || isIpv6Literal(name));
}

bool AccessGuard::originAllowed(const std::string& origin, const std::string& host) const
{
    // A page of the other scheme on the same host and port is not this
    // server's: over TLS, only a page that came over TLS may connect.
    const std::string_view scheme = schemePrefix(m_scheme);
    if (!lowercase(origin).starts_with(scheme))
        return false;
    auto originHost = parseHost(std::string_view(origin).substr(scheme.size()), defaultPort(m_scheme));
    auto requestHost = parseHost(host, defaultPort(m_scheme));
    return originHost && requestHost && originHost->name == requestHost->name && originHost->port == requestHost->port;
}

AccessCheck AccessGuard::check(const HttpRequest& request) const
{
    AccessCheck result;
    if (!hostAllowed(request.host))
        return result;
    if (request.kind == RequestKind::WebSocketUpgrade) {
        if (originAllowed(request.origin, request.host))
            result.verdict = offersTokenInTheClear(request.protocols) ? Verdict::SecretRefused : Verdict::Allow;
        return result;
    }

    std::string_view target = request.target;
    auto questionMark = target.find('?');
    std::string_view path = target.substr(0, questionMark);
    std::string_view query = questionMark == std::string_view::npos ? std::string_view{} : target.substr(questionMark + 1);

    std::string otherParameters;
    bool tokenSeen = false;
    bool tokenGood = false;
    while (!query.empty()) {
        auto end = query.find('&');
        auto parameter = query.substr(0, end);
        if (parameter.starts_with("token=")) {
            tokenSeen = true;
            tokenGood = m_token.matches(parameter.substr(6));
        } else if (!parameter.empty()) {
            otherParameters += otherParameters.empty() ? "" : "&";
            otherParameters += parameter;
        }
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    if (tokenSeen && !tokenGood)
        return result;
    result.verdict = Verdict::Allow;
    if (tokenSeen)
        result.redirect = pathOnThisServer(path) + (otherParameters.empty() ? "" : "?" + otherParameters) +
                          "#token=" + m_token.text();
    return result;
}

std::string AccessGuard::startAddress(const std::string& host) const
{
    std::string name = !host.empty() ? host : isWildcard(m_listenAddress) ? "127.0.0.1" : m_listenAddress;
    if (name.find(':') != std::string::npos)
        name = "[" + name + "]";
    return std::string(schemePrefix(m_scheme)) + name + ":" + std::to_string(m_port) + "/#token=" + m_token.text();
}

}  // namespace server

#include "Platform/Server/TokenFile.h"

#include "Platform/Files/CheckedFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace server {

namespace {

// A token and its line feed, with room for a longer one written by hand.
constexpr std::size_t kMaxTokenFileBytes = 4096;

}  // namespace

bool isTokenText(const std::string& text)
{
    return text.size() >= 32 && text.size() <= 256 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '-' || c == '_';
           });
}

base::Result<AccessToken> loadTokenFile(const std::filesystem::path& path, TokenUse use)
{
    const auto trust = use == TokenUse::Serve ? files::FileTrust::Private : files::FileTrust::PrivateToPrint;
    auto read = files::readCheckedFile(path, trust, kMaxTokenFileBytes);
    if (!read && read.error().code == ENOENT && use == TokenUse::Serve) {
        auto token = AccessToken::generate();
        if (!token)
            return token;
        if (auto kept = files::createPrivateFile(path, token->text() + "\n"); !kept)
            return base::Error{kept.error().code, "cannot keep the screen's secret: " + kept.error().text};
        return token;
    }
    if (!read)
        return base::Error{read.error().code, "cannot read the screen's secret: " + read.error().text};
    std::string text = std::move(*read);
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    if (!isTokenText(text))
        return base::Error{0, path.string() + " holds no token (32 to 256 letters, digits, \"-\" or \"_\")"};
    return AccessToken::fromText(std::move(text));
}

}  // namespace server

#include "Platform/Display/TokenFile.h"

#include "Platform/Display/CheckedFile.h"

#include <algorithm>
#include <cctype>

namespace display {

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

TokenLoad loadTokenFile(const std::filesystem::path& path, TokenCreation creation)
{
    FileText read = readCheckedFile(path, FileTrust::Private, kMaxTokenFileBytes);
    if (read.missing && creation == TokenCreation::Allowed) {
        auto token = AccessToken::generate();
        if (!token)
            return {std::nullopt, "the system's random source failed; not serving the screen without a secret"};
        if (auto problem = createPrivateFile(path, token->text() + "\n"))
            return {std::nullopt, "cannot keep the screen's secret: " + *problem};
        return {std::move(token), {}};
    }
    if (!read.text)
        return {std::nullopt, "cannot read the screen's secret: " + read.error};
    std::string text = std::move(*read.text);
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    if (!isTokenText(text))
        return {std::nullopt, path.string() + " holds no token (32 to 256 letters, digits, \"-\" or \"_\")"};
    return {AccessToken::fromText(std::move(text)), {}};
}

}  // namespace display

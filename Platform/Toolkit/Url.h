// Checks an address the way the handheld's URL type does before it will
// hold it: only characters an address may carry, percent escapes well formed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

class Url {
public:
    // The URL, or nullopt when `text` is not a valid address.
    static std::optional<Url> parse(std::string_view text);

    // The address in full. Relative addresses are kept as given: there is no
    // base to resolve them against.
    const std::string& absoluteString() const { return m_text; }
    // The part before the first ':', lower-cased; empty when there is none.
    std::string scheme() const;

private:
    explicit Url(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

} // namespace toolkit

#pragma once
// The secret of one run: without it a browser gets nothing from the server.

#include "Platform/Base/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

// `bytes` from the operating system's random source, as lowercase hex.
base::Result<std::string> randomHex(std::size_t bytes);
// Bytes as lowercase hex.
std::string hexText(std::string_view bytes);

class AccessToken {
public:
    // 128 bits from the operating system's random source, as lowercase hex;
    // an error when the source fails (the server then must not start).
    static base::Result<AccessToken> generate();
    static AccessToken fromText(std::string text);

    // Compares in time independent of where the texts differ.
    bool matches(std::string_view candidate) const;
    const std::string& text() const { return m_text; }

private:
    explicit AccessToken(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

}  // namespace server

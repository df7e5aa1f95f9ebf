#pragma once
// The screen's address as a QR code for a terminal, so that a phone opens it
// by pointing its camera at the screen.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The modules of a QR code, row by row; true is dark.
struct QrModules {
    std::size_t width = 0;
    std::vector<bool> dark;  // width * width
    bool at(std::size_t row, std::size_t column) const { return dark[row * width + column]; }
};

// Encodes `text` at error correction level M; nothing when it cannot
// (too long for any QR version).
std::optional<QrModules> encodeQr(std::string_view text);

// Lines of text drawing the code with Unicode half blocks, two module rows
// per line, inside the quiet zone scanners need. The colours are set (black
// on white, ANSI escapes) rather than left to the terminal's theme, since a
// light-on-dark code is one that many scanners do not read.
inline constexpr std::size_t kQuietModules = 4;
std::vector<std::string> drawQr(const QrModules& code);

}  // namespace server

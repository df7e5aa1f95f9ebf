#include "Platform/Server/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace server {

namespace {

struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

constexpr std::string_view kBlackOnWhite = "\x1b[30;107m";
constexpr std::string_view kReset = "\x1b[0m";

}  // namespace

std::optional<QrModules> encodeQr(std::string_view text)
{
    const std::string terminated(text);
    // Byte mode keeps the text exactly; case matters in the token's hex.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(terminated.c_str(), 0, QR_ECLEVEL_M));
    if (!code)
        return std::nullopt;
    QrModules modules;
    modules.width = static_cast<std::size_t>(code->width);
    modules.dark.resize(modules.width * modules.width);
    for (std::size_t i = 0; i < modules.dark.size(); ++i)
        modules.dark[i] = (code->data[i] & 1) != 0;  // the low bit is the module's colour
    return modules;
}

std::vector<std::string> drawQr(const QrModules& code)
{
    const std::size_t size = code.width + 2 * kQuietModules;
    auto dark = [&](std::size_t row, std::size_t column) {
        if (row < kQuietModules || column < kQuietModules)
            return false;
        row -= kQuietModules;
        column -= kQuietModules;
        return row < code.width && column < code.width && code.at(row, column);
    };
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < size; row += 2) {
        std::string line(kBlackOnWhite);
        for (std::size_t column = 0; column < size; ++column) {
            const bool top = dark(row, column);
            const bool bottom = dark(row + 1, column);
            line += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        line += kReset;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace server

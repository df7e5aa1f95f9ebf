#include "Platform/Toolkit/Image.h"

#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/ResourceFile.h"

// The decoder itself is compiled in StbImage.cpp.
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace toolkit {

namespace {

// stb_image 2.27 builds a JPEG Huffman table without checking that its code
// counts total at most 256, and writes past the table when they do. Every
// table it reads follows the marker bytes FF C4, so each such place is
// walked as stb would walk it (reading zeros past the end, as stb does).
// A PNG never reaches the JPEG decoder.
bool hasOversizedHuffmanTable(std::string_view bytes)
{
    constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    constexpr unsigned kMaxCodes = 256;
    if (bytes.starts_with(kPngSignature))
        return false;
    const auto byteAt = [&](std::size_t at) -> unsigned {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
    };
    for (std::size_t marker = bytes.find("\xff\xc4"); marker != std::string_view::npos;
         marker = bytes.find("\xff\xc4", marker + 1)) {
        std::size_t at = marker + 2;
        long left = static_cast<long>((byteAt(at) << 8) | byteAt(at + 1)) - 2;
        at += 2;
        while (left > 0 && at < bytes.size()) {
            ++at;  // table class and number
            unsigned codes = 0;
            for (int length = 0; length < 16; ++length)
                codes += byteAt(at++);
            if (codes > kMaxCodes)
                return true;
            at += codes;
            left -= 17 + static_cast<long>(codes);
        }
    }
    return false;
}

// The decoder grows its buffer to a PNG data chunk's declared length before
// it reads the chunk, so a file of a few bytes could make it allocate 2 GB
// only to fail. A data chunk longer than the rest of the file is refused
// first; the decoder would refuse it too, after the allocation.
bool hasOverlongPngData(std::string_view bytes)
{
    constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(kPngSignature))
        return false;
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[i]);
        return value;
    };
    // Each chunk: its length, its type, the data, a check sum.
    for (std::size_t at = kPngSignature.size(); at + 8 <= bytes.size();) {
        const std::uint32_t length = word(at);
        const std::size_t left = bytes.size() - (at + 8);
        if (bytes.substr(at + 4, 4) == "IDAT" && length > left)
            return true;
        if (length > left)
            break;
        at += 12 + length;
    }
    return false;
}

// Pictures fill parts of a 320 x 480 screen. A header that claims more than
// this on a side is a corrupt file's: a few hundred bytes of one made the
// decoder allocate 2 GB and hold the main thread for a minute.
constexpr int kMaxSide = 4096;

} // namespace

Ref<Image> Image::fromFile(const std::string& path)
{
    const std::string bytes = readResourceFile(path, kImageFileLimit).value_or(std::string());
    if (bytes.empty() || hasOversizedHuffmanTable(bytes) || hasOverlongPngData(bytes))
        return nullptr;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels) || width > kMaxSide || height > kMaxSide)
        return nullptr;
    // A full decode: reading the header alone accepts truncated files.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 0);
    if (!pixels)
        return nullptr;
    stbi_image_free(pixels);
    return Ref<Image>::adopt(new Image(path, width, height));
}

void Image::inspect(PropertyList& properties) const
{
    Object::inspect(properties);
    properties.add("path", file());
    properties.add("size", size());
}

} // namespace toolkit

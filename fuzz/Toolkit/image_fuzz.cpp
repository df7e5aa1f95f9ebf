// Loads arbitrary bytes as an image file: a corrupt or truncated file must
// give no image, never a crash, and an image that loads has a real size.

#include "Platform/Toolkit/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One file per fuzzing process, rewritten for every input: images are only
// ever loaded from files.
const std::string& inputFile()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("image_fuzz." + std::to_string(getpid()) + ".png")).string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = inputFile();
    // Registered after the path exists, so it runs before the path goes;
    // libFuzzer ends a timed run through exit().
    static const bool removedAtExit = std::atexit([] { std::filesystem::remove(inputFile()); }) == 0;
    (void)removedAtExit;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (auto image = toolkit::Image::fromFile(path)) {
        if (image->width() <= 0 || image->height() <= 0 || image->path() != path)
            std::abort();
    }
    return 0;
}

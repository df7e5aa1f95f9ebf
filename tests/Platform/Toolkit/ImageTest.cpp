#include "Platform/Toolkit/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace toolkit;

namespace {
std::string dataFile(const char* name)
{
    return std::string(std::getenv("VELMARK_TEST_DATA")) + "/" + name;
}
} // namespace

TEST(Image, LoadsPngAndJpegWithTheirSize)
{
    struct Row {
        const char* file;
        int width;
        int height;
    };
    for (const Row& row : {Row{"good.png", 12, 8}, Row{"good.jpg", 16, 16}}) {
        SCOPED_TRACE(row.file);
        auto image = Image::fromFile(dataFile(row.file));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), row.width);
        EXPECT_EQ(image->height(), row.height);
        EXPECT_EQ(image->path(), dataFile(row.file));
    }
}

TEST(Image, MissingOrCorruptFileGivesNoImage)
{
    // truncated.png has a sound header: only a full decode notices.
    // huffman-overflow.jpg declares a Huffman table of 325 codes, which the
    // decoder would write past its 256 places (the sanitizers see it).
    // huge-dimensions.jpg is 466 bytes that claim 6928 x 64255 pixels: the
    // decoder would take 2 GB and a minute over it. A scan of
    // undefined-table.jpg names Huffman tables no segment defined. The data
    // chunk of the 97-byte idat-length.png claims 2 GB.
    for (const char* file : {"missing.png", "truncated.png", "notanimage.png", "huffman-overflow.jpg",
                             "huge-dimensions.jpg", "undefined-table.jpg", "idat-length.png", ""}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(Image::fromFile(dataFile(file)));
    }
}

// Resource files from a bundle anyone may have written: only regular files
// within their limit are read, a FIFO never blocks, and a catalogue is
// checked against its own header before the C library sees it.
#include "Platform/Toolkit/Localization.h"
#include "Platform/Toolkit/ResourceFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace toolkit {
namespace {

namespace fs = std::filesystem;

// The directory is named after the process id, so test processes running side by side keep apart.
// Two of these alive at once in one process would share the directory, and the first to go would
// remove the other's files.
struct Scratch {
    Scratch() : root(fs::temp_directory_path() / ("velmark-resource-" + std::to_string(::getpid()))) { fs::create_directories(root); }
    ~Scratch() { fs::remove_all(root); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        fs::create_directories((root / name).parent_path());
        // The unnamed stream is closed at the end of this statement, so the bytes are on file
        // before the path is handed back.
        std::ofstream(root / name, std::ios::binary) << bytes;
        return (root / name).string();
    }
    fs::path root;
};

// Overwrites four bytes in the machine's own byte order; the string must already reach at + 4.
void put(std::string& bytes, std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A catalogue of one entry, "key" -> "text", laid out as msgfmt does.
std::string oneEntryCatalogue()
{
    // 28 bytes of header, then two tables of one 8-byte entry each: originals at 28, translations
    // at 36. The strings follow, "key" at 44 and "text" at 48, which makes 53 bytes with their
    // NULs.
    std::string bytes(28 + 16, '\0');
    put(bytes, 0, 0x950412de);
    put(bytes, 8, 1);   // strings
    put(bytes, 12, 28); // originals
    put(bytes, 16, 36); // translations
    const std::size_t key = bytes.size();
    bytes += std::string("key") + '\0';
    const std::size_t text = bytes.size();
    bytes += std::string("text") + '\0';
    // An entry is a length, not counting the NUL, followed by an offset.
    put(bytes, 28, 3);
    put(bytes, 32, static_cast<std::uint32_t>(key));
    put(bytes, 36, 4);
    put(bytes, 40, static_cast<std::uint32_t>(text));
    return bytes;
}

TEST(ResourceFile, OnlyRegularFilesWithinTheLimitAreRead)
{
    Scratch scratch;
    const std::string small = scratch.write("small.png", "12345");
    const std::string fifo = (scratch.root / "fifo.png").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The limit is inclusive: five bytes pass a limit of 5, and under a limit of 4 the file is
    // refused whole rather than cut short.
    EXPECT_EQ(readResourceFile(small, 5), "12345");
    EXPECT_FALSE(readResourceFile(small, 4));
    EXPECT_FALSE(readResourceFile(fifo, 1 << 20)); // returns at once: nobody writes it
    EXPECT_FALSE(readResourceFile(scratch.root.string(), 1 << 20));
    EXPECT_FALSE(readResourceFile("/dev/zero", 1 << 20));
    EXPECT_FALSE(readResourceFile((scratch.root / "missing").string(), 1 << 20));
}

TEST(ResourceFile, ACatalogueMustHoldWhatItsHeaderClaims)
{
    const std::string sound = oneEntryCatalogue();
    EXPECT_TRUE(isSoundCatalogue(sound));
    struct Row {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } rows[] = {
        {"0x7fffffff strings", 8, 0x7fffffff},
        {"originals past the end", 12, 0xfffffff0},
        {"translations past the end", 16, 40},
        {"a string past the end", 40, 0xffffff00},
        {"a string longer than the file", 36, 1000},
        {"a string without its NUL", 36, 5},
        {"a hash table past the end", 20, 1000},
        {"another magic", 0, 0x12345678},
        {"a later revision", 4, 0x00020000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string hostile = sound;
        // One field is changed in a fresh copy, so a refusal can only come from that row. Length 5
        // for "text", for example, ends at 48 + 5 = 53, the file's end, and leaves no byte for the
        // NUL.
        put(hostile, row.at, row.value);
        // A hash table is a size at 20 and an offset at 24, so this row needs both fields set.
        if (row.at == 20)
            put(hostile, 24, 28);
        EXPECT_FALSE(isSoundCatalogue(hostile));
    }
    // One byte less than the header, then a file that lacks only the last string's NUL.
    EXPECT_FALSE(isSoundCatalogue(sound.substr(0, 27)));
    EXPECT_FALSE(isSoundCatalogue(sound.substr(0, sound.size() - 1)));
}

TEST(ResourceFile, AHostileCatalogueLeavesItsTableWithTheKeysOnly)
{
    Scratch scratch;
    // After the header there is room for 64 / 8 = 8 table entries, against the 0x7fffffff strings
    // claimed below.
    std::string hostile(92, '\0');
    put(hostile, 0, 0x950412de);
    put(hostile, 8, 0x7fffffff);
    put(hostile, 12, 28);
    put(hostile, 16, 28);
    scratch.write("locale/fr/LC_MESSAGES/Hostile.mo", hostile);
    const std::string fifo = (scratch.root / "locale/fr/LC_MESSAGES/Fifo.mo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The variable belongs to the whole process, so it is unset at the end. The checks in between
    // are EXPECTs, which do not return early and skip that.
    setenv("LANGUAGE", "fr", 1);
    Localization localization((scratch.root / "locale").string());
    EXPECT_EQ(localization.lookUp("key", "", "Hostile"), "key");
    EXPECT_EQ(localization.lookUp("key", "fallback", "Fifo"), "fallback");
    unsetenv("LANGUAGE");
}

// 76 bytes whose header entry claims strings far past the file's end: the
// C library, had it loaded the file, would read there.
std::string lyingCatalogue()
{
    std::string bytes = oneEntryCatalogue();
    bytes.resize(76, '\0');
    put(bytes, 28, 0);           // the header's empty key...
    put(bytes, 32, 0x7fff0000);  // ...far past the end
    put(bytes, 36, 20);
    put(bytes, 40, 53);
    return bytes;
}

TEST(ResourceFile, ARefusedCatalogueNamesNoLanguageAndIsNeverLoaded)
{
    Scratch scratch;
    const std::string lying = lyingCatalogue();
    ASSERT_EQ(lying.size(), 76u);
    ASSERT_FALSE(isSoundCatalogue(lying));
    scratch.write("locale/zh_CN/LC_MESSAGES/Lying.mo", lying);
    setenv("LANGUAGE", "zh_CN", 1);
    Localization localization((scratch.root / "locale").string());
    // Asked before any text, as a browser that connects first asks.
    EXPECT_EQ(localization.language("Lying"), "");
    EXPECT_EQ(localization.lookUp("key", "", "Lying"), "key");
    unsetenv("LANGUAGE");
}

} // namespace
} // namespace toolkit

/*
 * Checks that a file is read only when its permissions and size are acceptable, and that creating
 * a private file never overwrites one already there.
 */
#include "Platform/Display/CheckedFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace display {
namespace {

namespace fs = std::filesystem;

// Settings files are readable by all (a configuration under /etc is) but
// must not be writable by anyone but their owner. Secrets are covered by
// TokenFileTest.
TEST(CheckedFile, ReadsSettingsOnlyTheirOwnerMayChange)
{
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the path may
    // be copied from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "velmark-checked-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    const fs::path dir = pattern;
    const fs::path file = dir / "velmark.conf";
    std::ofstream(file) << "port 8443\n";
    // 0664 lets the group write and 0646 lets others write. Either one is enough for a refusal.
    struct Row {
        mode_t mode;
        bool read;
    } rows[] = {{0644, true}, {0600, true}, {0664, false}, {0646, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ::chmod(file.c_str(), row.mode);
        const auto text = readCheckedFile(file, FileTrust::Settings, 100);
        ASSERT_EQ(text.ok(), row.read) << (text ? *text : text.error().text);
        if (row.read) {
            EXPECT_EQ(*text, "port 8443\n");
        }
    }
    ::chmod(file.c_str(), 0644);
    // The last row left the mode at 0646, so it had to be reset for the size to be the cause. The
    // file holds 10 bytes against a limit of 5.
    const auto tooLong = readCheckedFile(file, FileTrust::Settings, 5);
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.error().text.find("larger than 5 bytes"), std::string::npos) << tooLong.error().text;
    const auto missing = readCheckedFile(dir / "none", FileTrust::Settings, 100);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);

    EXPECT_TRUE(createPrivateFile(dir / "new", "x"));
    EXPECT_FALSE(createPrivateFile(dir / "new", "y")) << "an existing file is never replaced";
    // Reading with the stricter trust level also shows that the new file was created with a mode
    // that level accepts.
    const auto kept = readCheckedFile(dir / "new", FileTrust::Private, 100);
    ASSERT_TRUE(kept) << kept.error().text;
    EXPECT_EQ(*kept, "x");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace display

#include "Platform/Files/CheckedFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace files {
namespace {

namespace fs = std::filesystem;

class CheckedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velmark-checked-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    fs::path write(const std::string& name, mode_t mode)
    {
        std::ofstream(m_dir / name) << "port 8443\n";
        ::chmod((m_dir / name).c_str(), mode);
        return m_dir / name;
    }
    fs::path m_dir;
};

// Settings (a configuration under /etc, a lists file) may be read by all
// but changed by their owner only; a secret is its owner's alone.
TEST_F(CheckedFileTest, ModesEachKindOfFileAccepts)
{
    struct Row {
        mode_t mode;
        bool settings;
        bool secret;
    } rows[] = {
        {0600, true, true},  {0400, true, true},   {0644, true, false},
        {0640, true, false}, {0664, false, false}, {0646, false, false},
    };
    const fs::path file = write("file", 0600);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ::chmod(file.c_str(), row.mode);
        for (const auto& [trust, accepted] : {std::pair{FileTrust::Settings, row.settings},
                                              std::pair{FileTrust::Private, row.secret},
                                              std::pair{FileTrust::PrivateToPrint, row.secret}}) {
            const auto text = readCheckedFile(file, trust, 100);
            ASSERT_EQ(text.ok(), accepted) << (text ? *text : text.error().text);
            if (accepted) {
                EXPECT_EQ(*text, "port 8443\n");
            } else {
                EXPECT_NE(text.error().text.find("by others (mode 0"), std::string::npos) << text.error().text;
            }
        }
    }
}

TEST_F(CheckedFileTest, RefusesWhatIsNoRegularFileOrTooLarge)
{
    const fs::path real = write("real", 0644);
    fs::create_symlink(real, m_dir / "link");
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0644), 0);
    struct Row {
        fs::path file;
        Links links;
        std::size_t maxBytes;
        const char* says;
    } rows[] = {
        {m_dir / "link", Links::Refused, 100, "is a symbolic link"},
        {m_dir / "fifo", Links::Refused, 100, "is not a regular file"},
        {m_dir, Links::Refused, 100, "is not a regular file"},
        {real, Links::Refused, 5, "is larger than 5 bytes"},
        {m_dir / "none", Links::Refused, 100, "No such file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.string());
        const auto text = readCheckedFile(row.file, FileTrust::Settings, row.maxBytes, row.links);
        ASSERT_FALSE(text);
        EXPECT_NE(text.error().text.find(row.file.string() + ": " + row.says), std::string::npos) << text.error().text;
    }
    EXPECT_EQ(readCheckedFile(m_dir / "none", FileTrust::Settings, 100).error().code, ENOENT);

    // Where links are followed, the file they lead to is what is checked.
    const auto followed = readCheckedFile(m_dir / "link", FileTrust::Settings, 100, Links::Followed);
    ASSERT_TRUE(followed) << followed.error().text;
    ::chmod(real.c_str(), 0666);
    const auto spoiled = readCheckedFile(m_dir / "link", FileTrust::Settings, 100, Links::Followed);
    ASSERT_FALSE(spoiled);
    EXPECT_NE(spoiled.error().text.find("may be changed by others"), std::string::npos) << spoiled.error().text;
}

// Whoever owns a file that decides access chose what it says, so root
// trusts only its own files and the user's: running as root is no reason to
// take another user's word. Only printing a secret may read another's.
TEST_F(CheckedFileTest, RootTrustsNoOtherUsersFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const fs::path file = write("file", 0600);
    ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
    for (const FileTrust trust : {FileTrust::Settings, FileTrust::Private}) {
        const auto text = readCheckedFile(file, trust, 100);
        ASSERT_FALSE(text);
        EXPECT_NE(text.error().text.find("owned by another user"), std::string::npos) << text.error().text;
    }
    EXPECT_TRUE(readCheckedFile(file, FileTrust::PrivateToPrint, 100));
}

TEST_F(CheckedFileTest, CreatesAPrivateFileOnceInAFolderOnlyItsOwnerWrites)
{
    const fs::path file = m_dir / "new";
    EXPECT_TRUE(createPrivateFile(file, "x"));
    EXPECT_FALSE(createPrivateFile(file, "y")) << "an existing file is never replaced";
    const auto kept = readCheckedFile(file, FileTrust::Private, 100);
    ASSERT_TRUE(kept) << kept.error().text;
    EXPECT_EQ(*kept, "x");

    ::chmod(m_dir.c_str(), 0777);
    const auto refused = createPrivateFile(m_dir / "other", "x");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().text.find("may be changed by others"), std::string::npos) << refused.error().text;
    EXPECT_FALSE(fs::exists(m_dir / "other"));
}

}  // namespace
}  // namespace files

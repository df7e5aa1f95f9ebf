#include "Platform/Server/TokenFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace server {
namespace {

namespace fs = std::filesystem;

// A fresh folder only its owner may use, removed afterwards.
class TokenFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velmark-token-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    fs::path write(const std::string& name, const std::string& text, mode_t mode)
    {
        std::ofstream(m_dir / name) << text;
        ::chmod((m_dir / name).c_str(), mode);
        return m_dir / name;
    }
    fs::path m_dir;
};

const std::string kToken = "0123456789abcdef0123456789abcdef";

TEST_F(TokenFileTest, MakesAPrivateFileOnceAndReadsItBackOnEveryStart)
{
    const fs::path file = m_dir / "token";
    const auto first = loadTokenFile(file, TokenUse::Serve);
    ASSERT_TRUE(first) << first.error().text;
    EXPECT_TRUE(isTokenText(first->text()));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    const auto again = loadTokenFile(file, TokenUse::Serve);
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(again->text(), first->text());
}

TEST_F(TokenFileTest, AcceptsAHandWrittenTokenWithItsLineEnd)
{
    const auto load = loadTokenFile(write("token", kToken + "-x_Y\r\n", 0600), TokenUse::Print);
    ASSERT_TRUE(load) << load.error().text;
    EXPECT_EQ(load->text(), kToken + "-x_Y");
}

TEST_F(TokenFileTest, MakesNothingWhenCreationIsRefused)
{
    const auto load = loadTokenFile(m_dir / "token", TokenUse::Print);
    ASSERT_FALSE(load);
    EXPECT_NE(load.error().text.find("No such file"), std::string::npos) << load.error().text;
    EXPECT_FALSE(fs::exists(m_dir / "token"));
}

TEST_F(TokenFileTest, RefusesFilesOthersCouldReadOrSwapWithoutShowingTheirText)
{
    const std::string secret = kToken + "secretpart";
    fs::create_symlink(write("real", secret, 0600), m_dir / "link");
    fs::create_directory(m_dir / "folder");
    ::mkfifo((m_dir / "fifo").c_str(), 0600);
    struct Row {
        fs::path file;
        const char* why;
    } rows[] = {
        {write("group", secret, 0640), "read or changed by others"},
        {write("other", secret, 0604), "read or changed by others"},
        {write("groupwrite", secret, 0620), "read or changed by others"},
        {m_dir / "link", "symbolic link"},
        {m_dir / "folder", "not a regular file"},
        {m_dir / "fifo", "not a regular file"},
        {write("short", "abc123", 0600), "holds no token"},
        {write("spaces", kToken + " " + kToken, 0600), "holds no token"},
        {write("empty", "", 0600), "holds no token"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.filename().string());
        const auto load = loadTokenFile(row.file, TokenUse::Serve);
        ASSERT_FALSE(load);
        EXPECT_NE(load.error().text.find(row.why), std::string::npos) << load.error().text;
        EXPECT_EQ(load.error().text.find("secretpart"), std::string::npos) << load.error().text;
    }
}

// Whoever owns the file knows or chose the secret, so a screen run as root
// must not serve with another user's; printing the service's address as
// root still works.
TEST_F(TokenFileTest, RootServesWithNoOtherUsersTokenButPrintsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another user";
    const fs::path file = write("token", kToken + "\n", 0600);
    constexpr uid_t kAnotherUser = 4242;
    ASSERT_EQ(::chown(file.c_str(), kAnotherUser, kAnotherUser), 0);

    const auto served = loadTokenFile(file, TokenUse::Serve);
    ASSERT_FALSE(served);
    EXPECT_NE(served.error().text.find("owned by another user"), std::string::npos) << served.error().text;
    const auto printed = loadTokenFile(file, TokenUse::Print);
    ASSERT_TRUE(printed) << printed.error().text;
    EXPECT_EQ(printed->text(), kToken);
}

TEST_F(TokenFileTest, MakesNoSecretInAFolderOthersMayWrite)
{
    ::chmod(m_dir.c_str(), 0777);
    const auto load = loadTokenFile(m_dir / "token", TokenUse::Serve);
    ASSERT_FALSE(load);
    EXPECT_NE(load.error().text.find("may be changed by others"), std::string::npos) << load.error().text;
    EXPECT_FALSE(fs::exists(m_dir / "token"));
    const auto missingFolder = loadTokenFile(m_dir / "none" / "token", TokenUse::Serve);
    ASSERT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.error().text.find("No such file"), std::string::npos) << missingFolder.error().text;
}

}  // namespace
}  // namespace server

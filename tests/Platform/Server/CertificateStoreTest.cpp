#include "Platform/Server/CertificateStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace server {
namespace {

namespace fs = std::filesystem;

int modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return static_cast<int>(info.st_mode & 07777);
}

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& path, const std::string& text, int mode)
{
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

// A configuration home of its own for each test, as $XDG_CONFIG_HOME.
class CertificateStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = fs::temp_directory_path() / ("velmark-store-" + std::to_string(::getpid()));
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        m_folder = configFolder(m_home.c_str(), nullptr);
    }
    void TearDown() override { fs::remove_all(m_home); }

    static CertificateNames names() { return CertificateNames::of({"mybox", "mybox.local"}, {"192.0.2.2"}); }
    StoredCredentials store(const CertificateNames& names = CertificateStoreTest::names())
    {
        return storedCredentials(m_folder, names, "Test screen");
    }

    fs::path m_home;
    fs::path m_folder;
};

TEST_F(CertificateStoreTest, MakesThePrivateFileOnceAndReusesIt)
{
    // Missing ancestors are made private too, as configuration folders are.
    m_folder = m_home / "deeper" / "velmark";
    auto first = store();
    ASSERT_TRUE(first.result) << first.result.error().text;
    EXPECT_TRUE(first.made);
    EXPECT_EQ(first.file, m_folder / kStoredCredentialsName);
    EXPECT_EQ(modeOf(m_home / "deeper"), 0700);
    EXPECT_EQ(modeOf(m_folder), 0700);
    EXPECT_EQ(modeOf(first.file), 0600);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1) << "no part file left";
    const std::string written = contentsOf(first.file);

    auto second = store();
    ASSERT_TRUE(second.result) << second.result.error().text;
    EXPECT_FALSE(second.made);
    EXPECT_EQ(second.result->fingerprint, first.result->fingerprint);
    EXPECT_EQ(contentsOf(first.file), written);
}

// Listening elsewhere, or the machine renamed: the kept certificate would
// fail the clients, so a new one takes its place and the start says why.
TEST_F(CertificateStoreTest, ANewCertificateReplacesOneForOtherNamesAndSaysWhatChanged)
{
    auto first = store();
    ASSERT_TRUE(first.result) << first.result.error().text;
    const auto now = CertificateNames::of({"mybox", "mybox.local"}, {"192.0.2.2", "192.0.2.7", "2001:db8::5"});
    auto moved = store(now);
    ASSERT_TRUE(moved.result) << moved.result.error().text;
    EXPECT_TRUE(moved.made);
    EXPECT_NE(moved.result->fingerprint, first.result->fingerprint);
    EXPECT_EQ(moved.result->names, now);
    EXPECT_EQ(moved.change, "it now also names 192.0.2.7 and 2001:db8::5");
    EXPECT_EQ(modeOf(moved.file), 0600);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1) << "no part file left";

    auto again = store(now);
    ASSERT_TRUE(again.result);
    EXPECT_FALSE(again.made);
    EXPECT_TRUE(again.change.empty());
    EXPECT_EQ(again.result->fingerprint, moved.result->fingerprint);

    auto renamed = store(CertificateNames::of({"otherbox", "otherbox.local"}, {"192.0.2.2"}));
    ASSERT_TRUE(renamed.result);
    EXPECT_EQ(renamed.change, "it now also names otherbox and otherbox.local; it no longer names 192.0.2.7, "
                              "2001:db8::5, mybox and mybox.local");
}

// A kept certificate is judged at the start's time: one that has expired, or
// will within kRenewBefore, is made anew and the start says so; one that is
// good for longer is kept.
TEST_F(CertificateStoreTest, ACertificateNearItsEndIsMadeAnewAndTheStartSaysWhen)
{
    auto first = store();
    ASSERT_TRUE(first.result) << first.result.error().text;
    const auto end = first.result->notAfter;
    const auto made = std::chrono::system_clock::now();
    EXPECT_GT(end - made, std::chrono::hours(24 * (kSelfSignedDays - 1)));
    EXPECT_LT(end - made, std::chrono::hours(24 * (kSelfSignedDays + 1)));

    const struct {
        std::chrono::system_clock::time_point at;
        bool renewed;
        const char* change;  // how the change begins
    } rows[] = {
        {end - kRenewBefore - std::chrono::hours(1), false, ""},
        {end - kRenewBefore + std::chrono::hours(1), true, "it expires on "},
        {end + std::chrono::hours(24 * 400), true, "it expired on "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        fs::remove_all(m_folder);
        ASSERT_TRUE(store().result);
        const std::string kept = contentsOf(m_folder / kStoredCredentialsName);
        auto judged = storedCredentials(m_folder, names(), "Test screen", row.at);
        ASSERT_TRUE(judged.result) << judged.result.error().text;
        EXPECT_EQ(judged.made, row.renewed);
        EXPECT_EQ(contentsOf(judged.file) != kept, row.renewed);
        EXPECT_EQ(judged.change.rfind(row.change, 0), 0u) << judged.change;
        if (row.renewed) {
            EXPECT_EQ(judged.change.size(), std::string(row.change).size() + 10) << "a date: " << judged.change;
        }
    }
}

// What is not private to this user is refused, and left as it was.
TEST_F(CertificateStoreTest, RefusesAFolderOrFileOthersCouldReachAndKeepsIt)
{
    ASSERT_TRUE(store().result);
    const fs::path file = m_folder / kStoredCredentialsName;
    const std::string kept = contentsOf(file);
    struct Row {
        const char* what;
        void (*spoil)(const fs::path& folder, const fs::path& file);
        void (*mend)(const fs::path& folder, const fs::path& file);
    } rows[] = {
        {"folder open to others", [](const fs::path& folder, const fs::path&) { ::chmod(folder.c_str(), 0755); },
         [](const fs::path& folder, const fs::path&) { ::chmod(folder.c_str(), 0700); }},
        {"file open to others", [](const fs::path&, const fs::path& file) { ::chmod(file.c_str(), 0640); },
         [](const fs::path&, const fs::path& file) { ::chmod(file.c_str(), 0600); }},
        {"file a link", [](const fs::path& folder, const fs::path& file) { fs::rename(file, folder / "real"); fs::create_symlink("real", file); },
         [](const fs::path& folder, const fs::path& file) { fs::remove(file); fs::rename(folder / "real", file); }},
        {"folder a link", [](const fs::path& folder, const fs::path&) { fs::rename(folder, folder.string() + "-real"); fs::create_directory_symlink(folder.string() + "-real", folder); },
         [](const fs::path& folder, const fs::path&) { fs::remove(folder); fs::rename(folder.string() + "-real", folder); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.spoil(m_folder, file);
        auto refused = store();
        ASSERT_FALSE(refused.result);
        EXPECT_NE(refused.result.error().text.find(m_folder.string()), std::string::npos) << refused.result.error().text;
        row.mend(m_folder, file);
        EXPECT_EQ(contentsOf(file), kept);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        auto refused = store();
        ASSERT_FALSE(refused.result);
        EXPECT_NE(refused.result.error().text.find("another user"), std::string::npos) << refused.result.error().text;
    }
}

TEST_F(CertificateStoreTest, ABrokenFileIsReportedNotReplaced)
{
    fs::create_directories(m_folder);
    ::chmod(m_folder.c_str(), 0700);
    const fs::path file = m_folder / kStoredCredentialsName;
    write(file, "not a certificate\n", 0600);
    auto refused = store();
    ASSERT_FALSE(refused.result);
    EXPECT_NE(refused.result.error().text.find("remove the file"), std::string::npos) << refused.result.error().text;
    EXPECT_EQ(contentsOf(file), "not a certificate\n");
}

TEST_F(CertificateStoreTest, ReadsTheUsersOwnFilesAndSaysWhatIsWrong)
{
    auto made = makeSelfSigned(CertificateNames::of({}, {"192.0.2.2"}), "Test screen");
    auto other = makeSelfSigned(CertificateNames::of({}, {"192.0.2.2"}), "Test screen");
    ASSERT_TRUE(made && other);
    const fs::path certificate = m_home / "cert.pem";
    const fs::path key = m_home / "key.pem";
    const fs::path otherKey = m_home / "other-key.pem";
    write(certificate, made->certificatePem, 0644);
    write(key, made->privateKeyPem.text(), 0600);
    write(otherKey, other->privateKeyPem.text(), 0600);

    auto read = readCredentialFiles(certificate, key);
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ(read->fingerprint, made->fingerprint);

    struct Row {
        fs::path certificate;
        fs::path key;
        const char* said;
    } rows[] = {
        {m_home / "missing.pem", key, "missing.pem: No such file"},
        {certificate, m_home / "missing.pem", "missing.pem: No such file"},
        {m_home, key, "not a regular file"},
        {certificate, otherKey, "not the certificate's"},
    };
    for (const auto& row : rows) {
        auto refused = readCredentialFiles(row.certificate, row.key);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().text.find(row.said), std::string::npos) << refused.error().text;
    }
}

TEST(CertificateStore, ConfigFolderFollowsXdgThenHome)
{
    EXPECT_EQ(configFolder("/x/config", "/home/u"), fs::path("/x/config/velmark"));
    EXPECT_EQ(configFolder("relative", "/home/u"), fs::path("/home/u/.config/velmark"));
    EXPECT_EQ(configFolder("", "/home/u"), fs::path("/home/u/.config/velmark"));
    EXPECT_EQ(configFolder(nullptr, "/home/u"), fs::path("/home/u/.config/velmark"));
    EXPECT_EQ(configFolder(nullptr, nullptr), fs::path());
    EXPECT_EQ(configFolder(nullptr, "relative"), fs::path());
}

}  // namespace
}  // namespace server

#include "Platform/Server/ResourceResolver.h"

#include <gtest/gtest.h>

#include <fstream>

namespace server {
namespace {

namespace fs = std::filesystem;

// A served folder with a file, a subfolder, and links that lead out of it,
// beside a secret that must never be served.
class ResourceResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = fs::temp_directory_path() / ("velmark-resolver-" + std::to_string(::getpid()));
        fs::remove_all(m_base);
        fs::create_directories(m_base / "web" / "img");
        fs::create_directories(m_base / "web" / "empty");
        fs::create_directories(m_base / "webby");
        write(m_base / "web" / "index.html");
        write(m_base / "web" / "img" / "a b.png");
        write(m_base / "webby" / "secret.txt");
        write(m_base / "secret.txt");
        fs::create_symlink(m_base / "secret.txt", m_base / "web" / "leak.txt");
        fs::create_directory_symlink(m_base, m_base / "web" / "up");
        fs::create_symlink(m_base / "web" / "index.html", m_base / "web" / "alias.html");
        m_resolver.mount("/", m_base / "web");
    }
    void TearDown() override { fs::remove_all(m_base); }

    static void write(const fs::path& file) { std::ofstream(file) << file.filename().string(); }

    fs::path m_base;
    ResourceResolver m_resolver;
};

TEST_F(ResourceResolverTest, ServesFilesInsideTheFolder)
{
    struct Row {
        const char* request;
        const char* file;
    } rows[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/index.html?x=1", "index.html"},
        {"/img/a%20b.png", "img/a b.png"},
        {"/img/../index.html", "index.html"},  // dot segments that stay inside are fine
        {"/img/%2e%2e/index.html", "index.html"},
        {"//index.html", "index.html"},
        {"/alias.html", "index.html"},  // a link that stays inside
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request);
        auto file = m_resolver.resolve(row.request);
        ASSERT_TRUE(file);
        EXPECT_EQ(*file, fs::canonical(m_base / "web" / row.file));
    }
}

TEST_F(ResourceResolverTest, RefusesEverySpellingOfTraversal)
{
    for (const char* request : {
             "/../secret.txt",
             "/img/../../secret.txt",
             "/%2e%2e/secret.txt",
             "/%2E%2E/secret.txt",
             "/.%2e/secret.txt",
             "/%2e%2e%2fsecret.txt",
             "/img%2f..%2f..%2fsecret.txt",
             "/..%5csecret.txt",
             "/..\\secret.txt",
             "/%252e%252e/secret.txt",  // double encoding stays literal, names no file
             "/../webby/secret.txt",     // a sibling whose name begins like the folder's
             "/leak.txt",                // a link pointing out
             "/up/secret.txt",           // a folder link pointing out
             "/index.html%00.png",
             "/%zz",
             "/index.html%",
             "/img",  // folders are never listed
             "/empty/",
             "/missing.html",
             "",
         }) {
        SCOPED_TRACE(request);
        EXPECT_FALSE(m_resolver.resolve(request));
    }
}

TEST_F(ResourceResolverTest, LocatesMissingFilesInsideButNothingOutside)
{
    EXPECT_EQ(m_resolver.locate("/img/missing.png"), fs::canonical(m_base / "web" / "img") / "missing.png");
    EXPECT_EQ(m_resolver.locate("/nowhere/../img/x%20y.png"), fs::canonical(m_base / "web" / "img") / "x y.png");
    for (const char* request : {"/../secret.txt", "/%2e%2e/missing", "/up/missing", "/leak.txt/x", "/%zz"}) {
        SCOPED_TRACE(request);
        EXPECT_FALSE(m_resolver.locate(request));
    }
}

TEST_F(ResourceResolverTest, LongestMountWinsAndFilesMapBackToUrls)
{
    m_resolver.mount("/res/0/", m_base / "web" / "img");
    m_resolver.mount("/res/1/", m_base / "no-such-folder");
    EXPECT_EQ(m_resolver.resolve("/res/0/a%20b.png"), fs::canonical(m_base / "web" / "img" / "a b.png"));
    EXPECT_FALSE(m_resolver.resolve("/res/1/anything"));

    EXPECT_EQ(m_resolver.urlFor(m_base / "web" / "img" / "a b.png"), "/res/0/a%20b.png");
    EXPECT_EQ(m_resolver.urlFor(m_base / "web" / "index.html"), "/index.html");
    EXPECT_FALSE(m_resolver.urlFor(m_base / "secret.txt"));
    EXPECT_FALSE(m_resolver.urlFor(m_base / "web" / "leak.txt"));
    EXPECT_FALSE(m_resolver.urlFor(m_base / "web" / "missing.png"));
}

}  // namespace
}  // namespace server

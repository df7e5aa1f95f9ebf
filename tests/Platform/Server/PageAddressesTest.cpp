#include "Platform/Server/PageAddresses.h"

#include "Platform/Server/ResourceResolver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace server {
namespace {

namespace fs = std::filesystem;

class PageAddressesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("velmark-pages-" + std::to_string(::getpid()));
        fs::create_directories(m_folder / "More");
        std::ofstream(m_folder / "More" / "help page.html") << "<p>help</p>";
        m_folder = fs::canonical(m_folder);
        m_resources.mount("/res/0/", m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
    ResourceResolver m_resources;
    PageAddresses m_addresses{m_resources};
};

TEST_F(PageAddressesTest, ProgramPagesBecomeServedPathsAndBack)
{
    const std::string file = "file://localhost" + percentEncodePath((m_folder / "More" / "help page.html").string());
    EXPECT_EQ(m_addresses.browserAddress(file), "/res/0/More/help%20page.html");
    EXPECT_EQ(m_addresses.browserAddress(file + "#part"), "/res/0/More/help%20page.html#part");
    EXPECT_EQ(m_addresses.programAddress("/res/0/More/help%20page.html"), file);
    // A link to a page that is not there still reaches the program as a file.
    EXPECT_EQ(m_addresses.programAddress("/res/0/More/gone.html"),
              "file://localhost" + percentEncodePath((m_folder / "More" / "gone.html").string()));
}

TEST_F(PageAddressesTest, WebAddressesPassAndEverythingElseIsRefused)
{
    EXPECT_EQ(m_addresses.browserAddress("http://example.com/a?b=1"), "http://example.com/a?b=1");
    EXPECT_EQ(m_addresses.programAddress("https://example.com/"), "https://example.com/");
    for (const char* address : {"file://localhost/etc/passwd", "file:///etc/passwd",
                                "file://localhost/..%2f..%2fetc/passwd", "javascript:alert(1)", "ftp://x/y",
                                "", "file://localhost"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(m_addresses.browserAddress(address));
    }
    for (const char* path : {"/res/0/../../etc/passwd", "/main.js", "/res/9/x.html"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(m_addresses.programAddress(path));
    }
}

}  // namespace
}  // namespace server

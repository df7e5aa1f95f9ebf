#include "Classes/ProcListPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    // Empty means the variable was not set, so the destructor unsets it again; an old value of ""
    // is kept as a value.
    std::optional<std::string> m_old;
};

TEST(ProcListPath, TheUsersOwnListsWinOverTheBundles)
{
    std::string pattern = (fs::temp_directory_path() / "velmark-lists-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    const fs::path root = pattern;
    const std::string bundle = (root / "Velmark.app").string();
    const std::string bundleLists = bundle + "/ProcList.xml";
    fs::create_directories(root / "config/velmark");
    fs::create_directories(root / "home/.config/velmark");
    const std::string xdgLists = (root / "config/velmark/ProcList.xml").string();
    const std::string homeLists = (root / "home/.config/velmark/ProcList.xml").string();
    const std::string serviceLists = (root / "etc-ProcList.xml").string();
    for (const auto& file : {xdgLists, homeLists, serviceLists})
        std::ofstream(file) << "<processList/>";
    const std::string config = (root / "config").string();
    const std::string emptyConfig = (root / "empty").string();
    const std::string home = (root / "home").string();
    // Chosen, so that reading it says why it cannot be used, instead of the
    // bundle's lists standing in for it.
    const std::string danglingLink = (root / "link-ProcList.xml").string();
    fs::create_symlink(root / "gone.xml", danglingLink);

    const struct {
        const char* why;
        const char* xdg;
        const char* home;
        std::string requested;
        std::string expected;
    } rows[] = {
        {"XDG_CONFIG_HOME's file", config.c_str(), home.c_str(), "", xdgLists},
        {"no file there: the bundle's, not HOME's", emptyConfig.c_str(), home.c_str(), "", bundleLists},
        {"no XDG_CONFIG_HOME: HOME/.config", nullptr, home.c_str(), "", homeLists},
        {"a relative XDG_CONFIG_HOME is ignored", "config", home.c_str(), "", homeLists},
        {"neither variable", nullptr, nullptr, "", bundleLists},
        {"a requested file wins", config.c_str(), home.c_str(), serviceLists, serviceLists},
        {"a missing requested file: the bundle's", config.c_str(), home.c_str(), serviceLists + ".none", bundleLists},
        {"a dangling link is there", config.c_str(), home.c_str(), danglingLink, danglingLink},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ScopedEnv xdg("XDG_CONFIG_HOME", row.xdg);
        ScopedEnv homeVariable("HOME", row.home);
        EXPECT_EQ(chooseProcListPath(row.requested, bundle), row.expected);
    }
    fs::remove_all(root);
}

}  // namespace

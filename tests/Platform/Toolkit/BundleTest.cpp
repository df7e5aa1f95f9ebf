/*
 * Looks up translated strings through a Bundle, with gettext choosing the catalogue by the
 * LANGUAGE environment variable. A lookup that finds no translation gives the fallback, or the key
 * itself when the fallback is empty. The first test switches languages within one process, and the
 * second checks which folder the main bundle stands for.
 */
#include "Platform/Toolkit/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

using namespace toolkit;
using namespace std::string_view_literals;

// glibc's counter that makes gettext forget the translations it has cached.
extern "C" int _nl_msg_cat_cntr;

namespace {
void useLanguage(const char* language)
{
    // The 1 overwrites a value already set. The counter has to change afterwards, or gettext could
    // go on answering in the previous language.
    setenv("LANGUAGE", language, 1);
    ++_nl_msg_cat_cntr;
}
} // namespace

TEST(Bundle, LooksUpTheLanguagesCatalogueWithTheKeyAsFallback)
{
    Bundle bundle(TOOLKIT_TEST_BUNDLE "/");
    // The trailing slash given to the constructor is not kept in the path.
    EXPECT_EQ(bundle.path(), TOOLKIT_TEST_BUNDLE);
    useLanguage("fr");
    struct Row {
        std::string_view key;
        std::string_view fallback;
        std::string_view expected;
    };
    const Row rows[] = {
        {"moreCancel", "", "Annuler"},
        {"CLICK_NEXT_READ", "", "Suite →"},
        {"not a key", "", "not a key"},
        {"not a key", "given", "given"},
        {"", "", ""}, // not the catalogue header gettext keeps under ""
        // gettext would read these keys only up to the NUL byte.
        {"\0moreCancel"sv, "", "\0moreCancel"sv},
        {"moreCancel\0tail"sv, "", "moreCancel\0tail"sv},
        {"moreCancel\0"sv, "given", "given"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(bundle.localizedString(row.key, row.fallback), row.expected);
    }
    // The default table has "Annuler" for this key in French, so getting the key back shows that
    // the lookup does not fall through from one table to another.
    EXPECT_EQ(bundle.localizedString("moreCancel", "", "OtherTable"), "moreCancel");

    EXPECT_EQ(bundle.language(), "fr") << "the catalogue's own Language";

    useLanguage("de");
    EXPECT_EQ(bundle.localizedString("moreCancel"), "moreCancel") << "a language without a catalogue";
    EXPECT_EQ(bundle.language(), "en") << "the keys stand, and they are English";
    // Takes the setting out of the environment again and bumps the counter, so later lookups do
    // not answer from what was cached under it.
    unsetenv("LANGUAGE");
    ++_nl_msg_cat_cntr;
}

TEST(Bundle, MainBundleIsTheExecutablesFolderUnlessSet)
{
    EXPECT_FALSE(Bundle::main().path().empty());
    EXPECT_NE(Bundle::main().path().back(), '/');
    Bundle::setMainPath("/tmp/app/");
    EXPECT_EQ(Bundle::main().path(), "/tmp/app");
}

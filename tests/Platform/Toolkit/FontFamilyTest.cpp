/*
 * Compares font families by name. Equality is exact, so a change of case or a trailing space makes
 * another family, and the empty name equals itself.
 */
#include "Platform/Toolkit/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace toolkit;

TEST(FontFamily, EqualNamesAreOneFamily)
{
    struct Row {
        const char* name;
        // A string of its own, stored apart from the literal in name, so equality cannot rest on
        // equal pointers.
        std::string other;
        bool same;
    };
    const Row rows[] = {
        {"Times New Roman", "Times New Roman", true},
        {"Helvetica", "helvetica", false},
        {"System", "System ", false},
        {"", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FontFamily family(row.name);
        EXPECT_EQ(family.name(), row.name);
        EXPECT_EQ(family == FontFamily(row.other), row.same);
    }
}

TEST(FontFamily, DefaultIsTheSystemFont)
{
    EXPECT_EQ(Font{}.family.name(), "System");
    EXPECT_EQ(Font::system(12), Font::named("System", 12));
    EXPECT_NE(Font::system(12), Font::boldSystem(12));
}

} // namespace

#include "Platform/Toolkit/PropertyList.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

// The display inspects object after object into one cleared list; nothing
// of an earlier object may be found in it afterwards.
TEST(PropertyList, AClearedListHoldsOnlyWhatIsAddedAfter)
{
    PropertyList properties;
    properties.add("tag", 7);
    properties.add("alpha", 0.5f);
    properties.add("text", "first");
    EXPECT_EQ(std::get<std::int64_t>(*properties.find("tag")), 7);
    EXPECT_EQ(std::get<double>(*properties.find("alpha")), 0.5);
    EXPECT_EQ(std::get<std::string>(*properties.find("text")), "first");

    properties.clear();
    EXPECT_TRUE(properties.all().empty());
    EXPECT_EQ(properties.find("tag"), nullptr);

    properties.add("text", std::string("second"));
    ASSERT_EQ(properties.all().size(), 1u);
    EXPECT_EQ(std::get<std::string>(*properties.find("text")), "second");
}

}  // namespace
}  // namespace toolkit

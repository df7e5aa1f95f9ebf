/*
 * Checks a list of visited pages as a cursor over entries: adding puts the cursor on the new
 * entry, going back or forward moves it, and offsets are counted from it. An empty list, both ends
 * and a full list are covered too.
 */
#include "Platform/Toolkit/BackForwardList.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {
HistoryItem page(const std::string& url)
{
    return {url, "", 0};
}
} // namespace

TEST(BackForwardList, BackAndForwardMoveTheCurrentEntry)
{
    BackForwardList list;
    EXPECT_EQ(list.currentItem(), nullptr);
    EXPECT_FALSE(list.goBack());
    list.addItem(page("a"));
    list.addItem(page("b"));
    list.addItem(page("c"));
    EXPECT_EQ(list.backListCount(), 2u);
    EXPECT_TRUE(list.goBack());
    EXPECT_EQ(list.currentItem()->url, "b");
    EXPECT_EQ(list.forwardListCount(), 1u);
    // The current entry is "b" after one step back, so offset 1 is "c".
    EXPECT_EQ(list.itemAtOffset(1)->url, "c");
    EXPECT_TRUE(list.goForward());
    EXPECT_FALSE(list.goForward());
    EXPECT_EQ(list.currentItem()->url, "c");
}

TEST(BackForwardList, AddingDropsTheForwardEntries)
{
    BackForwardList list;
    list.addItem(page("a"));
    list.addItem(page("b"));
    list.goBack();
    // "b" is ahead of the cursor here, so adding "x" turns a, b into a, x.
    list.addItem(page("x"));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.forwardListCount(), 0u);
    EXPECT_EQ(list.itemAtOffset(-1)->url, "a");
}

TEST(BackForwardList, CapacityDropsTheOldestEntries)
{
    BackForwardList list;
    EXPECT_EQ(list.capacity(), 100u);
    for (int i = 0; i < 105; ++i)
        list.addItem(page(std::to_string(i)));
    EXPECT_EQ(list.count(), 100u);
    // Entries 0 to 104 were added, so the five oldest are gone; the oldest left, 5, is 99 steps
    // behind 104.
    EXPECT_EQ(list.itemAtOffset(-99)->url, "5");
    list.setCapacity(3);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.currentItem()->url, "104");
    EXPECT_EQ(list.backListCount(), 2u);
}

/*
 * Checks that a tab chosen through TestDriver reaches the delegate while one chosen by code does
 * not, and that a subclass's own drawing ends up in the display list. The bar under test serves as
 * its own delegate and collects the tags it is told of.
 */
#include "Platform/Toolkit/GraphicsContext.h"
#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toolkit;

namespace {
class ImageBar : public TabBar, public TabBarDelegate {
public:
    using TabBar::TabBar;
    void tabBarDidSelectItem(TabBar&, TabBarItem& item) override { selectedTags.push_back(item.tag()); }
    std::vector<int> selectedTags;

protected:
    void draw(GraphicsContext& context, Rect rect) override
    {
        // The base class's draw is not called, so these two commands are all that the display list
        // is expected to hold.
        context.setFillColor(Color::white(1));
        context.fillRect(rect);
    }
};
} // namespace

class TabBarTest : public ToolkitFixture {};

TEST_F(TabBarTest, TapSelectsAndTellsTheDelegateButCodeDoesNot)
{
    auto bar = makeRef<ImageBar>(Rect(0, 411, 320, 49));
    bar->setDelegate(bar.get());
    std::vector<Ref<TabBarItem>> items;
    for (int tag = 0; tag < 3; ++tag)
        items.push_back(makeRef<TabBarItem>("tab" + std::to_string(tag), nullptr, tag));
    bar->setItems(items, Animated::Yes);

    bar->setSelectedItem(items[1].get());
    EXPECT_TRUE(bar->selectedTags.empty());
    EXPECT_TRUE(TestDriver::selectTab(*bar, 2));
    // With three items the last index is 2, so this is refused and adds no tag.
    EXPECT_FALSE(TestDriver::selectTab(*bar, 3));
    EXPECT_EQ(bar->selectedTags, (std::vector<int>{2}));
    EXPECT_EQ(bar->selectedItem(), items[2].get());

    PropertyList properties;
    bar->inspect(properties);
    EXPECT_EQ(std::get<std::vector<std::string>>(*properties.find("itemTitles")),
              (std::vector<std::string>{"tab0", "tab1", "tab2"}));
    EXPECT_EQ(std::get<std::int64_t>(*properties.find("selectedIndex")), 2);
}

TEST_F(TabBarTest, CustomBackgroundIsRecorded)
{
    auto bar = makeRef<ImageBar>(Rect(0, 411, 320, 49));
    // Drawing happens in the turn, not when the bar is made. The recorded rectangle is in the
    // bar's own coordinates, so it starts at 0, 0 although the frame starts at y 411.
    turn();
    EXPECT_EQ(bar->displayList(), (DisplayList{draw::SetFillColor{Color::white(1)}, draw::FillRect{{0, 0, 320, 49}}}));
}

/*
 * Checks a navigation bar as a stack of items, where a press on the back button pops the top one
 * only if the delegate agrees. SkinnedBar is both the bar and its own delegate, and it overrides a
 * single drawing hook, so custom and standard drawing can be told apart in the display list. The
 * last test follows a title change from an item to the bar that holds it.
 */
#include "Platform/Toolkit/GraphicsContext.h"
#include "Platform/Toolkit/NavigationBar.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace toolkit;

namespace {
class SkinnedBar : public NavigationBar, public NavigationBarDelegate {
public:
    using NavigationBar::NavigationBar;
    // The answer to the next press, switched between presses to cover both refusal and consent.
    bool allowPop = true;
    std::vector<std::string> asked;

    bool navigationBarShouldPopItem(NavigationBar&, NavigationItem& item) override
    {
        // Noted before answering, so a refused press is recorded as well.
        asked.push_back(item.title());
        return allowPop;
    }

protected:
    void drawBackButtonBackground(GraphicsContext& context, Rect rect, BarStyle, Pressed) override
    {
        context.fillRect(rect);
    }
};
} // namespace

class NavigationBarTest : public ToolkitFixture {};

TEST_F(NavigationBarTest, BackButtonAsksTheDelegateBeforePopping)
{
    auto bar = makeRef<SkinnedBar>(Rect(0, 0, 320, 44));
    bar->setDelegate(bar.get());
    bar->pushItem(makeRef<NavigationItem>("Memory"));
    EXPECT_FALSE(TestDriver::pressBackButton(*bar)) << "one item has no back button";
    bar->pushItem(makeRef<NavigationItem>("Processes"));
    EXPECT_EQ(bar->backItem()->title(), "Memory");

    bar->allowPop = false;
    EXPECT_FALSE(TestDriver::pressBackButton(*bar));
    EXPECT_EQ(bar->items().size(), 2u);
    bar->allowPop = true;
    EXPECT_TRUE(TestDriver::pressBackButton(*bar));
    EXPECT_EQ(bar->items().size(), 1u);
    // One entry for the refused press and one for the granted press. The press made with a single
    // item on the stack added none.
    EXPECT_EQ(bar->asked, (std::vector<std::string>{"Processes", "Processes"}));

    bar->pushItem(makeRef<NavigationItem>("More"));
    EXPECT_TRUE(bar->popItem());
    EXPECT_EQ(bar->asked.size(), 2u) << "a pop from code does not ask";
}

TEST_F(NavigationBarTest, DrawingHooksReplaceOnlyWhatTheyOverride)
{
    auto bar = makeRef<SkinnedBar>(Rect(0, 0, 320, 44));
    bar->pushItem(makeRef<NavigationItem>("A"));
    bar->pushItem(makeRef<NavigationItem>("B"));
    // The bar draws during the turn, so its display list is read afterwards.
    turn();
    const Rect back = bar->backButtonRect();
    // The background stays the standard one, while the FillRect comes from SkinnedBar's hook.
    EXPECT_EQ(bar->displayList(), (DisplayList{draw::DrawStandard{"navigationBarBackground", {0, 0, 320, 44}},
                                               draw::FillRect{back}}));
}

TEST_F(NavigationBarTest, TopItemTitleChangesAreTracked)
{
    auto bar = makeRef<NavigationBar>(Rect(0, 0, 320, 44));
    auto first = makeRef<NavigationItem>("one");
    auto top = makeRef<NavigationItem>("two");
    bar->pushItem(first);
    bar->pushItem(top);
    // Sends off the changes from creating and pushing, so the last batch is about the new title.
    turn();
    top->setTitle("three");
    turn();
    // The title was set on the item, yet the change is reported as "itemTitles", since the bar is
    // what shows it.
    EXPECT_TRUE(m_batches.back()[0].changed("itemTitles"));
    EXPECT_EQ(bar->topItem()->title(), "three");
    EXPECT_EQ(bar->backItem()->title(), "one");
}

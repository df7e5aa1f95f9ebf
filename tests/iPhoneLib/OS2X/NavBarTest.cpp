/*
 * Checks the navigation bar wrapper through two windows: the state of its native toolkit bar and
 * the commands that reach the application object. The fixture builds a root view and a bar that is
 * visible from the start, and the tests then push items, press the back button, fade the bar or
 * draw it into a display list. Fades depend on the run loop and the test clock, so those tests run
 * pending work before asking whether the bar is animating, and advance the clock to finish a fade.
 */
#include "iPhoneLib/OS2X/NavBar.h"

#include "ControlTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace toolkit::draw;
using toolkit::Rect;
using toolkit::TestDriver;

// The root is declared before the bar, so the bar is destroyed first and never outlives its
// parent.
class CNavBarTest : public ControlTest
{
protected:
    CNavBarTest()
    {
        m_root.create({0, 20, 320, 480}, nullptr);
        m_bar.create({0, 0, 320, 44}, &m_root, true);
    }

    toolkit::NavigationBar& native() { return *m_bar.getNavBarView(); }

    RecordingView m_root;
    CNavBar m_bar;
};

TEST_F(CNavBarTest, CreatedShownBlackAndShowBarChangesNothing)
{
    // The bar was created shown, so this call must leave alpha at 1 and start no animation.
    m_bar.showBar(false);
    EXPECT_EQ(native().frame(), Rect(0, 0, 320, 44));
    EXPECT_EQ(native().superview(), m_root.getView());
    EXPECT_EQ(native().barStyle(), toolkit::BarStyle::Black);
    EXPECT_EQ(native().alpha(), 1);
    EXPECT_TRUE(native().layer().animationKeys().empty());
    EXPECT_TRUE(m_bar.isBarShown());
}

TEST_F(CNavBarTest, BackButtonSendsPopbarAndPopsTheTopItem)
{
    m_bar.addNavItem("Velmark");
    m_bar.addNavItem("More");
    ASSERT_TRUE(TestDriver::pressBackButton(native()));
    EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{received("popbar", {}, 0, 0)}));
    ASSERT_EQ(native().items().size(), 1u);
    EXPECT_EQ(native().topItem()->title(), "Velmark");

    // Clearing here makes the later empty check speak for the second pop alone, which removes the
    // last item without sending popbar.
    m_app.commands.clear();
    m_bar.getNavBarView()->popNavigationItemNoCommand();
    EXPECT_TRUE(native().items().empty());
    EXPECT_TRUE(m_app.commands.empty());
}

TEST_F(CNavBarTest, BackButtonIsRefusedWhileFadingOrWhenPopsAreNotAllowed)
{
    struct Row {
        const char* name;
        bool fading;
        bool allowPop;
    };
    // Each row sets one reason for refusal and leaves the other out: the fading bar does allow
    // pops, and the bar that forbids pops is not fading.
    const Row rows[] = {{"fading", true, true}, {"pops not allowed", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh bar for each row keeps the fade and the pop setting of one case out of the next.
        CNavBar bar;
        bar.create({0, 0, 320, 44}, &m_root, true);
        bar.addNavItem("Velmark");
        bar.addNavItem("More");
        bar.setAllowPop(row.allowPop);
        if (row.fading) {
            bar.hideBar(true);
            TestDriver::runUntilIdle(); // the fade's start arrives
            ASSERT_TRUE(bar.isBarAnimating());
        }
        EXPECT_FALSE(TestDriver::pressBackButton(*bar.getNavBarView()));
        EXPECT_EQ(bar.getNavBarView()->items().size(), 2u);
        EXPECT_TRUE(m_app.commands.empty());
    }
}

TEST_F(CNavBarTest, PopbarReceiverMayDeleteTheBar)
{
    DeletingView<CNavBar> screen;
    screen.create({0, 0, 320, 460}, &m_root);
    screen.control->create({0, 0, 320, 44}, &screen, true);
    screen.control->addNavItem("one");
    screen.control->addNavItem("two");

    EXPECT_TRUE(TestDriver::pressBackButton(*screen.control->getNavBarView()));
    // The control is already null when the press returns, so delivering popbar destroyed the
    // wrapper. Whatever runs after the send must not touch the CNavBar, yet the press still
    // reports success and the application still gets the command.
    EXPECT_EQ(screen.control, nullptr);
    EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{received("popbar", {}, 0, 0)}));
}

TEST_F(CNavBarTest, FadesOutAndBackInOverEightTenthsOfASecond)
{
    m_bar.hideBar(false);
    EXPECT_EQ(native().alpha(), 0);
    EXPECT_FALSE(m_bar.isBarShown());
    EXPECT_TRUE(native().layer().animationKeys().empty());

    m_bar.showBar(true);
    // The alpha property takes its final value at once, and only the opacity animation runs from 0
    // to 1 over time. That is why isBarShown is already true at the start of the fade.
    EXPECT_EQ(native().alpha(), 1);
    EXPECT_TRUE(m_bar.isBarShown());
    const std::vector<toolkit::AnimationInfo> running = native().layer().animationInfos();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].key, "animateOpacity");
    EXPECT_EQ(running[0].keyPath, "opacity");
    EXPECT_EQ(running[0].fromValue, 0);
    EXPECT_EQ(running[0].toValue, 1);
    EXPECT_DOUBLE_EQ(running[0].duration, 0.8);

    // The bar counts as animating once the animation's start has been delivered, which takes a
    // turn of the run loop.
    TestDriver::runUntilIdle();
    EXPECT_TRUE(m_bar.isBarAnimating());
    m_bar.hideBar(true);
    EXPECT_TRUE(m_bar.isBarShown()) << "an animated hide waits for the running fade";
    // One second is past the 0.8 second fade, so the bar is idle again and the next animated hide
    // takes effect.
    TestDriver::advanceClock(std::chrono::seconds(1));
    EXPECT_FALSE(m_bar.isBarAnimating());
    m_bar.hideBar(true);
    EXPECT_FALSE(m_bar.isBarShown());
    EXPECT_EQ(native().alpha(), 0);
}

TEST_F(CNavBarTest, SkinPicturesDrawTheBackgroundAndAThreePieceBackButton)
{
    m_bar.setSkinFile("NavBar.ini");
    m_bar.addNavItem("Velmark");
    m_bar.addNavItem("More");
    const Rect button = native().backButtonRect();
    // The end pieces are 10 and 12 wide, so the button must be wider than 22 for the middle piece
    // to have any width.
    ASSERT_GT(button.width(), 22);

    // The pieces are placed in the button's own coordinates after the translation. With w = 60 the
    // left piece covers 0 to 10, the right piece 48 to 60, and the 1 point wide middle picture is
    // stretched over the 38 points between them.
    const float w = button.width();
    const toolkit::DisplayList expected = {
        // The background is found in the default skin directory.
        DrawImage{controlPath("default/navback.png"), {8, 8}, Rect(0, 0, 320, 44)},
        SaveState{},
        Translate{button.x(), button.y()},
        DrawImage{controlPath("skin/backL.png"), {10, 30}, Rect(0, 0, 10, 30)},
        DrawImage{controlPath("skin/backR.png"), {12, 30}, Rect(w - 12, 0, 12, 30)},
        DrawImage{controlPath("skin/backM.png"), {1, 30}, Rect(10, 0, w - 22, 30)},
        RestoreState{},
    };
    EXPECT_EQ(drawn(native()), expected);
}

TEST_F(CNavBarTest, WithoutPicturesTheToolkitsOwnLookIsDrawn)
{
    for (const char* skin : {"Absent.ini", "NoLeftPiece.ini"}) {
        SCOPED_TRACE(skin);
        CNavBar bar;
        bar.create({0, 0, 320, 44}, &m_root, true);
        // The call returns true for both files although neither leads to skin pictures being
        // drawn, so its result does not tell which look will appear.
        EXPECT_TRUE(bar.setSkinFile(skin));
        bar.addNavItem("Velmark");
        bar.addNavItem("More");
        const toolkit::DisplayList expected = {
            DrawStandard{"navigationBarBackground", Rect(0, 0, 320, 44)},
            DrawStandard{"backButton", bar.getNavBarView()->backButtonRect()},
        };
        EXPECT_EQ(drawn(*bar.getNavBarView()), expected);
    }
}

TEST_F(CNavBarTest, LastItemTitleChangesOnlyTheTopItem)
{
    // With no items there is nothing to rename, and the call must not create an item.
    m_bar.setLastNavItemTitle("nothing to retitle");
    EXPECT_TRUE(native().items().empty());

    m_bar.addNavItem("AppTitle");
    m_bar.addNavItem("More");
    m_bar.setLastNavItemTitle("Pages");
    ASSERT_EQ(native().items().size(), 2u);
    EXPECT_EQ(native().items()[0]->title(), "AppTitle");
    EXPECT_EQ(native().items()[1]->title(), "Pages");
}

} // namespace

/*
 * Builds tab bars from an ini file and checks the native bar behind them: its tabs, titles,
 * pictures, background, selection and hiding. CButtonBar is the object under test, and
 * getTabBarView gives the PButtonBar whose state the checks read. Commands go from a tapped tab to
 * the recording root view and on to the application, so both command lists are compared. A bar
 * needs create before it has a native view, which is why the tests call it first except where its
 * absence is the point.
 */
#include "iPhoneLib/OS2X/ButtonBar.h"

#include "ControlTestSupport.h"
#include "LogCapture.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace toolkit::draw;
using toolkit::Rect;
using toolkit::TestDriver;

class CButtonBarTest : public ControlTest
{
protected:
    // The numbers are left, top, right and bottom edges, so this root is 320 wide and 460 high
    // (480 - 20). The null parent makes it the top of the view tree.
    CButtonBarTest() { m_root.create({0, 20, 320, 480}, nullptr); }

    RecordingView m_root;
};

TEST_F(CButtonBarTest, OneTabPerItemTaggedInFileOrderWithItsFirstPicture)
{
    LogCapture log;
    CButtonBar bar;
    EXPECT_TRUE(bar.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini"));
    const PButtonBar& native = *bar.getTabBarView();
    // The edges 411 and 460 become a frame of height 49, since the native frame holds width and
    // height.
    EXPECT_EQ(native.frame(), Rect(0, 411, 320, 49));
    EXPECT_EQ(native.superview(), m_root.getView());
    // The native bar is its own delegate, so a tab selection is reported back to the bar itself.
    EXPECT_EQ(native.delegate(), &native);

    struct Tab {
        std::string title;
        std::string picture; // "" for none
    };
    const Tab expected[] = {
        {"Memory", controlPath("default/tab0.png")}, // only in the default skin directory
        {"Process", controlPath("skin/tab1.png")},   // the first of two
        {"More", ""},                                // its picture is missing
    };
    // An assertion that stops the test, because the loop below indexes three items and would read
    // past the end of a shorter list.
    ASSERT_EQ(native.items().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const toolkit::TabBarItem& item = *native.items()[i];
        EXPECT_EQ(item.tag(), i);
        EXPECT_EQ(item.title(), expected[i].title);
        EXPECT_EQ(item.image() ? item.image()->path() : "", expected[i].picture);
    }
    EXPECT_TRUE(LogCapture::logged("Load img err"));
}

TEST_F(CButtonBarTest, TabTitlesAreLocalized)
{
    FrenchBundle french;
    CButtonBar bar;
    bar.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    EXPECT_EQ(bar.getTabBarView()->items().at(0)->title(), "Mémoire");
    EXPECT_EQ(bar.getTabBarView()->items().at(1)->title(), "Process");
}

TEST_F(CButtonBarTest, TappingATabSendsItsActionAndParameters)
{
    CButtonBar bar;
    bar.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    ASSERT_TRUE(TestDriver::selectTab(*bar.getTabBarView(), 1));

    // The last two values are the command's data words; a tab sends zero for both.
    const ReceivedCommand expected = received("showProc", {"p1", "p2"}, 0, 0);
    EXPECT_EQ(m_root.commands, (std::vector<ReceivedCommand>{expected}));
    EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{expected}));
    EXPECT_EQ(bar.getTabBarView()->selectedItem()->tag(), 1);
}

TEST_F(CButtonBarTest, SelectIndexHighlightsWithoutACommand)
{
    LogCapture log;
    CButtonBar bar;
    // Selecting before create must do no more than log, as there is no native bar yet to select
    // in.
    bar.setSelectIndex(0);
    EXPECT_TRUE(LogCapture::logged("the CButtonBar is not create"));
    EXPECT_EQ(LogCapture::priorities(), (std::vector<int>{3}));

    bar.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    bar.setSelectIndex(1);
    EXPECT_EQ(bar.getTabBarView()->selectedItem()->tag(), 1);
    // With tags 0 to 2, 3 is one past the last tab and -1 one before the first. Both leave tab 1
    // selected.
    for (int beyond : {3, -1}) {
        bar.setSelectIndex(beyond);
        EXPECT_EQ(bar.getTabBarView()->selectedItem()->tag(), 1) << beyond;
    }
    EXPECT_TRUE(m_app.commands.empty());
}

TEST_F(CButtonBarTest, BackgroundIsTheSkinPictureAtItsOwnSizeOrWhite)
{
    CButtonBar bar;
    bar.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    PButtonBar& native = *bar.getTabBarView();
    EXPECT_EQ(drawn(native), (toolkit::DisplayList{DrawImage{controlPath("skin/bar.png"), {320, 49}, Rect(0, 0, 320, 49)}}));

    native.setSkinFile("EmptyBack.ini");
    EXPECT_NE(native.getBgImage(), nullptr) << "an empty name keeps the picture";

    LogCapture log;
    // The picture is still set at this point, so drawing white afterwards proves that an absent
    // skin file drops it, unlike the empty name above.
    native.setSkinFile("Absent.ini");
    EXPECT_TRUE(LogCapture::logged("pIniFile == NULL"));
    const toolkit::DisplayList white = {SetFillColor{toolkit::Color::white(1)}, FillRect{Rect(0, 0, 320, 49)}};
    EXPECT_EQ(drawn(native), white);
}

TEST_F(CButtonBarTest, BarWithoutContentHasNoTabs)
{
    CButtonBar bar;
    EXPECT_TRUE(bar.create({0, 411, 320, 460}, &m_root, "", "Default.ini"));
    EXPECT_TRUE(bar.getTabBarView()->items().empty());
    EXPECT_FALSE(TestDriver::selectTab(*bar.getTabBarView(), 0));
}

TEST_F(CButtonBarTest, HiddenBarStaysHidden)
{
    CButtonBar bar;
    bar.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    bar.hideBar(false);
    EXPECT_EQ(bar.getTabBarView()->alpha(), 0);
    EXPECT_FALSE(bar.isBarShown());
    // The bar is already hidden, so hideView returns false and leaves the view attached to its
    // parent.
    EXPECT_FALSE(bar.hideView()) << "not shown any more";
    EXPECT_EQ(bar.getTabBarView()->superview(), m_root.getView());

    CButtonBar other;
    other.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    // The animated form adds one opacity animation from 1 to 0, while the plain form above sets
    // alpha to 0 directly. A fresh bar is needed because the first is already hidden.
    other.hideBar(true);
    const std::vector<toolkit::AnimationInfo> running = other.getTabBarView()->layer().animationInfos();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].key, "animateOpacity");
    EXPECT_EQ(running[0].fromValue, 1);
    EXPECT_EQ(running[0].toValue, 0);
    EXPECT_DOUBLE_EQ(running[0].duration, 0.8);

    CButtonBar third;
    third.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    // On a bar still shown, hideView succeeds and detaches the native view instead of fading it.
    EXPECT_TRUE(third.hideView());
    EXPECT_EQ(third.getTabBarView()->superview(), nullptr);
    EXPECT_FALSE(third.isBarShown());
}

TEST_F(CButtonBarTest, HideTimersHideTheBar)
{
    CButtonBar bar;
    bar.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    // The timer handlers are called directly, so the test waits for no timer. This one makes the
    // bar transparent; onHide below detaches it.
    bar.getTabBarView()->onHideBar();
    EXPECT_EQ(bar.getTabBarView()->alpha(), 0);

    CButtonBar other;
    other.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    other.getTabBarView()->onHide();
    EXPECT_EQ(other.getTabBarView()->superview(), nullptr);
}

} // namespace

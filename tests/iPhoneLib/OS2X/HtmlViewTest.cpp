/*
 * Drives an HTML view under a recording parent: the test driver plays the web engine and the
 * finger, and the assertions read what reached the parent and what the page's scroller and buttons
 * look like afterwards. A navigation is first put to the parent as a "loadwithrequest" command and
 * goes ahead if the answer is true. Loading is asynchronous, so a test creates the view, runs the
 * loop until idle to let the navigation start, finishes or fails the load, and runs the loop again
 * before it looks at the laid-out page. An address has to be given before create to be the first
 * one loaded.
 */
#include "iPhoneLib/OS2X/HtmlView.h"

#include "ViewTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using toolkit::Point;
using toolkit::Rect;
using toolkit::Size;
using toolkit::TestDriver;

// A parent that answers "loadwithrequest" as told and records the rest.
class BrowsingParent : public RecordingView
{
public:
    // Records the command itself and does not call the base class, so a command is listed once.
    // The refused loads are recorded too, which is why a test looks at the last entry and not at
    // the count.
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override
    {
        commands.push_back(received(name, params, wparam, lparam));
        return name == "loadwithrequest" ? allowLoads : true;
    }
    // True from the start, so that a test which is not about refusal gets its pages without any
    // setup.
    bool allowLoads = true;
};

class CHtmlViewTest : public ViewTest
{
protected:
    // The whole screen, 320 by 480. The page steps and overlay positions expected below follow
    // from this size.
    CHtmlViewTest() { parent.create({0, 0, 320, 480}, nullptr); }

    // Creates the view, lets its first navigation start, and forgets it.
    void createAndStart(bool openUrlMode)
    {
        html.create({0, 0, 320, 480}, &parent, openUrlMode);
        TestDriver::runUntilIdle();
        // What creation and the first navigation sent is dropped, so that tests can compare the
        // whole record with what they cause themselves.
        parent.commands.clear();
        parent.messages.clear();
    }
    // Finishes the page loading with that content size and runs the turn
    // after, on which the page first draws.
    void finishWith(Size content)
    {
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on
        // after a failed load.
        ASSERT_TRUE(TestDriver::finishLoad(web(), content));
        TestDriver::runUntilIdle();
    }
    // Valid after create and not before: until then there is no web view and this would
    // dereference null.
    PHtmlView& web() { return *html.getWebView(); }
    toolkit::ScrollView& scroller() { return web().scroller(); }
    float offset() { return scroller().contentOffset().y; }
    ReceivedCommand asked(const char* url) { return {"loadwithrequest", {url}, 0, 0}; }

    // Declared before html and so destroyed after it: the view never outlives the parent it points
    // to.
    BrowsingParent parent;
    CHtmlView html;
};

TEST_F(CHtmlViewTest, EveryNavigationAsksTheParentFirst)
{
    html.openUrl("http://example.org/");
    EXPECT_EQ(html.getWebView(), nullptr) << "before create the address is only stored";
    html.create({0, 0, 320, 480}, &parent, true);
    TestDriver::runUntilIdle();
    EXPECT_EQ(parent.commands, (std::vector<ReceivedCommand>{asked("http://example.org/")}));
    ASSERT_TRUE(web().request().has_value());
    EXPECT_EQ(web().request()->cachePolicy, toolkit::CachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(web().request()->timeoutSeconds, 30.0);

    parent.allowLoads = false;
    // Following the link succeeds even though the parent will refuse the load. The refusal shows
    // in the request, which keeps the earlier address.
    ASSERT_TRUE(TestDriver::followLink(web(), "http://example.org/refused"));
    TestDriver::runUntilIdle();
    EXPECT_EQ(web().request()->url, "http://example.org/") << "a refused navigation loads nothing";

    parent.allowLoads = true;
    ASSERT_TRUE(TestDriver::followLink(web(), "http://example.org/next"));
    TestDriver::runUntilIdle();
    EXPECT_EQ(web().request()->url, "http://example.org/next");
    EXPECT_EQ(parent.commands.back(), asked("http://example.org/next"));
}

TEST_F(CHtmlViewTest, WithoutAnAddressTheEmptyOneIsAskedFor)
{
    html.create({0, 0, 320, 480}, &parent, true);
    TestDriver::runUntilIdle();
    EXPECT_EQ(parent.commands, (std::vector<ReceivedCommand>{asked("")}));
}

TEST_F(CHtmlViewTest, RequestsForPostsAndLocalFiles)
{
    createAndStart(true);
    // The length is passed because the body holds a zero byte: read as a C string it would end
    // after "a=1", three characters instead of five.
    web().openURL("http://example.org/form", StringData("a=1\0b", 5));
    TestDriver::runUntilIdle();
    EXPECT_EQ(web().request()->method, "POST");
    EXPECT_EQ(web().request()->body, std::string("a=1\0b", 5)) << "the whole body, zero bytes included";

    web().openfile("/var/More/read me#2?.html");
    TestDriver::runUntilIdle();
    EXPECT_EQ(web().request()->url, "file://localhost/var/More/read%20me%232%3f.html")
        << "a # or ? in a file name must not end the path";
    // The POST before it must not leave its method behind for the next navigation.
    EXPECT_EQ(web().request()->method, "GET");
}

TEST_F(CHtmlViewTest, TheOverlayShowsWhileAPageLoads)
{
    html.openUrl("http://example.org/");
    createAndStart(true);
    CProgressHUD* hud = html.getHud();
    ASSERT_NE(hud, nullptr);
    // Centred across the screen, (320 - 180) / 2 = 70, but 30 points above the middle, which would
    // put the top at (480 - 140) / 2 = 170.
    EXPECT_EQ(hud->getView()->frame(), Rect(70, 140, 180, 140));
    EXPECT_EQ(hud->getView()->superview(), &web()) << "attached when the load started";
    EXPECT_EQ(html.getWebView()->getFakeView(), nullptr) << "open-URL mode has no touch overlay";

    finishWith({320, 600});
    EXPECT_EQ(hud->getView()->superview(), nullptr);
    EXPECT_EQ(parent.messages, (std::vector<ReceivedMessage>{{WM_LOADFINISH, 0, 0}}));

    ASSERT_TRUE(TestDriver::followLink(web(), "http://example.org/down"));
    TestDriver::runUntilIdle();
    EXPECT_EQ(hud->getView()->superview(), &web());
    // No turn of the loop is run after the failure: the overlay has to be gone and the parent told
    // by the time the call returns.
    ASSERT_TRUE(TestDriver::failLoad(web(), "unreachable"));
    EXPECT_EQ(hud->getView()->superview(), nullptr);
    EXPECT_EQ(parent.messages.back(), (ReceivedMessage{WM_LOADFAIL, 0, 0}));
}

TEST_F(CHtmlViewTest, APeerThatOutlivesItsViewReportsToNoOne)
{
    auto doomed = std::make_unique<CHtmlView>();
    doomed->openUrl("http://example.org/");
    doomed->create({0, 0, 320, 480}, &parent, false);
    // This reference keeps the web view alive once its owner is destroyed, which leaves a peer
    // with a navigation pending and nobody to ask.
    toolkit::Ref<PHtmlView> peer(doomed->getWebView());
    doomed.reset();

    TestDriver::runUntilIdle(); // the navigation still pending is allowed without asking
    EXPECT_TRUE(peer->isLoading());
    ASSERT_TRUE(TestDriver::finishLoad(*peer, {320, 300}));
    TestDriver::runUntilIdle();
    TestDriver::tap(*peer, {160, 240});
    EXPECT_TRUE(parent.commands.empty());
    for (const ReceivedMessage& message : parent.messages)
        EXPECT_EQ(message.msg, WM_PAINT) << "only the parent's own drawing";
}

TEST_F(CHtmlViewTest, ReaderButtonsSitBelowThePage)
{
    struct Case {
        float pageHeight;
        float contentHeight;
        float buttonY;
    };
    // Showing the buttons adds 100 points to the content: 300 becomes 400 and 1000 becomes 1100.
    // The next button starts where a long page ends, at 1000, but on a page shorter than the
    // screen it is held down at 380 instead of 300.
    for (const Case& row : {Case{300, 400, 380}, Case{1000, 1100, 1000}}) {
        SCOPED_TRACE(row.pageHeight);
        CHtmlView reader;
        reader.setShowButtons(true);
        reader.setNextFile("part2.html");
        reader.create({0, 0, 320, 480}, &parent, false);
        TestDriver::runUntilIdle();
        // The page is 200 points wide, narrower than the screen, so that a button sized from the
        // content would show up as 200 instead of 320.
        ASSERT_TRUE(TestDriver::finishLoad(*reader.getWebView(), {200, row.pageHeight}));
        TestDriver::runUntilIdle();

        PHtmlView& page = *reader.getWebView();
        EXPECT_EQ(page.scroller().contentSize(), (Size{200, row.contentHeight}));
        toolkit::Button& next = *page.getNextButton();
        EXPECT_EQ(next.frame(), Rect(0, row.buttonY, 320, 80)) << "at least as wide as the screen";
        EXPECT_EQ(next.superview(), &page.scroller());
        EXPECT_EQ(next.title(), "CLICK_NEXT_READ");
        EXPECT_TRUE(next.isEnabled());
        EXPECT_EQ(page.getPreButton()->frame().width(), 320.0f);
        EXPECT_EQ(page.getFakeView()->frame(), Rect({0, 0}, page.scroller().contentSize()));
    }
}

TEST_F(CHtmlViewTest, ReaderButtonsAskTheParentToOpenTheOtherFile)
{
    html.setShowButtons(true);
    html.setNextFile("part2.html");
    createAndStart(false);
    finishWith({320, 1000});
    // 300 points of text remain below the screen at offset 300 (less the
    // 20-point margin), short of a 432-point step: the content grows by the
    // difference, so that the last step is a whole one.
    ASSERT_TRUE(TestDriver::scroll(scroller(), {0, 300}));
    // 1100 is the page's 1000 points plus 100 for the buttons. Below the screen remain 1100 - 300
    // - 480 - 20 = 300 points, and 432 - 300 = 132 are missing for a whole step.
    EXPECT_EQ(scroller().contentSize().height, 1100.0f + 132.0f);
    EXPECT_EQ(web().getFakeView()->frame().height(), 1232.0f);

    // The screen now covers 620 to 1100, and the button begins at 1000, the end of the page.
    ASSERT_TRUE(TestDriver::scroll(scroller(), {0, 620})); // where the button shows
    ASSERT_TRUE(TestDriver::releaseButtonInside(*web().getNextButton()));
    EXPECT_EQ(parent.commands, (std::vector<ReceivedCommand>{{"openfile", {"part2.html", "nextfile"}, 0, 0}}));

    parent.commands.clear();
    html.gotoPreFile(); // there is no previous file
    EXPECT_TRUE(parent.commands.empty());

    // A drag down at the top shows the previous-file button, disabled.
    scroller().setContentOffset({0, 0});
    ASSERT_TRUE(TestDriver::drag(web(), {100, 200}, {100, 260}));
    toolkit::Button& previous = *web().getPreButton();
    EXPECT_EQ(previous.superview(), &scroller());
    EXPECT_EQ(previous.title(), "NONE_LAST_READ");
    EXPECT_FALSE(previous.isEnabled());
    for (const ReceivedMessage& message : parent.messages)
        EXPECT_NE(message.msg, WM_TOUCHUP) << "a drag is no tap";
}

TEST_F(CHtmlViewTest, PageStepsAreWholeLines)
{
    createAndStart(true);
    finishWith({320, 2000});

    web().pageDownWithTopBar(false, false);
    EXPECT_EQ(offset(), 432.0f);
    web().pageDownWithTopBar(true, true);
    // Two bars take 96 points off the step of 432, which leaves 336 and an offset of 768.
    EXPECT_EQ(offset(), 432.0f + 336.0f) << "48 points less for each bar, in whole lines";
    // A full step up from 100 would end at -332; the offset must stop at the top of the page.
    scroller().setContentOffset({0, 100});
    web().pageUpWithTopBar(false, false);
    EXPECT_EQ(offset(), 0.0f);
}

TEST_F(CHtmlViewTest, TapsInTheCentreGoToTheParentAndTheBandsPage)
{
    createAndStart(true);
    finishWith({320, 2000});
    // Finishing the load has already posted its own message, which would spoil the exact
    // comparison below.
    parent.messages.clear();

    ASSERT_TRUE(TestDriver::tap(web(), {160, 240}));
    EXPECT_EQ(parent.messages, (std::vector<ReceivedMessage>{{WM_TOUCHUP, 160, 240}}));
    ASSERT_TRUE(TestDriver::tap(web(), {160, 50}));
    ASSERT_TRUE(TestDriver::tap(web(), {160, 400}));
    // Still the one message from the centre: a tap in a band is not passed on to the parent, even
    // while it pages nothing.
    EXPECT_EQ(parent.messages.size(), 1u);
    EXPECT_EQ(offset(), 0.0f) << "no paging until page control is on";

    web().setPageControl(true);
    TestDriver::tap(web(), {160, 400});
    EXPECT_EQ(offset(), 432.0f);
    TestDriver::tap(web(), {160, 50});
    EXPECT_EQ(offset(), 0.0f);
    TestDriver::tap(web(), {40, 240}); // beside the centre square, in neither band
    EXPECT_EQ(offset(), 0.0f);
    EXPECT_EQ(parent.messages.size(), 1u);
}

} // namespace

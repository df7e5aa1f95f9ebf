/*
 * Drives a WebView through TestDriver, which plays the part of the page and the network, and
 * checks the order of delegate calls, scrolling and taps; a last test covers Url parsing on its
 * own. A load request is only noted at first. The delegate is asked on the next turn(), and after
 * that the test itself decides whether the load finishes or fails.
 */
#include "Platform/Toolkit/Testing/TestDriver.h"
#include "Platform/Toolkit/Url.h"
#include "Platform/Toolkit/WebView.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace toolkit;

namespace {
// Writes each callback as one string into a single list, so a test can compare the calls and their
// order together. The answer to the start question comes from allow, and the question is recorded
// even when the answer is no.
class RecordingDelegate : public WebViewDelegate {
public:
    bool webViewShouldStartLoad(WebView&, const UrlRequest& request, NavigationType type) override
    {
        events.push_back("should:" + request.url + (type == NavigationType::LinkClicked ? " (link)" : ""));
        return allow;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoad(WebView&, const std::string& error) override { events.push_back("fail:" + error); }
    std::vector<std::string> events;
    bool allow = true;
};
} // namespace

class WebViewTest : public ToolkitFixture {
protected:
    // The body runs after both members are built, so the delegate already exists here although it
    // is declared after web.
    WebViewTest() { web->setDelegate(&delegate); }
    Ref<WebView> web = makeRef<WebView>(Rect(0, 44, 320, 416));
    RecordingDelegate delegate;
};

TEST_F(WebViewTest, EveryNavigationAsksFirstAndLoadsOnTheNextTurn)
{
    UrlRequest request{"http://example.org/", CachePolicy::ReloadIgnoringLocalCacheData, 30, "GET", ""};
    web->loadRequest(request);
    // Nothing may be asked inside loadRequest itself; both events appear only after the turn.
    EXPECT_TRUE(delegate.events.empty());
    turn();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"should:http://example.org/", "start"}));
    EXPECT_EQ(web->request(), request);
    EXPECT_TRUE(TestDriver::finishLoad(*web, {320, 1200}));
    EXPECT_FALSE(TestDriver::finishLoad(*web, {320, 1200})) << "only a load in progress can finish";
    // The size handed to finishLoad becomes the scroller's content size.
    EXPECT_EQ(web->scroller().contentSize(), (Size{320, 1200}));

    delegate.allow = false;
    TestDriver::followLink(*web, "http://example.org/next");
    turn();
    // The question is the last event, so no "start" followed the refusal.
    EXPECT_EQ(delegate.events.back(), "should:http://example.org/next (link)");
    EXPECT_EQ(web->request()->url, "http://example.org/") << "a refused navigation changes nothing";
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewTest, FailedLoadAndSupersededLoad)
{
    UrlRequest first;
    first.url = "http://a/";
    UrlRequest second;
    second.url = "http://b/";
    web->loadRequest(first);
    web->loadRequest(second);
    turn();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"should:http://b/", "start"}));
    EXPECT_TRUE(TestDriver::failLoad(*web, "timed out"));
    EXPECT_EQ(delegate.events.back(), "fail:timed out");
}

TEST_F(WebViewTest, ScrollerIsTheFirstSubviewAndScrollsWithinItsContent)
{
    ASSERT_EQ(web->subviews().front().get(), &web->scroller());
    web->scroller().setContentSize({320, 1000});
    web->scroller().scrollPointVisibleAtTopLeft({0, 432});
    EXPECT_EQ(web->scroller().contentOffset(), (Point{0, 432}));
    // An offset past the end is pulled back to the last full screen: content height 1000 less the
    // visible 416 gives 584.
    web->scroller().scrollPointVisibleAtTopLeft({0, 5000});
    EXPECT_EQ(web->scroller().contentOffset(), (Point{0, 1000 - 416}));
    web->scroller().setBounces(false);
    EXPECT_FALSE(web->scroller().bounces());
}

TEST_F(WebViewTest, TapsOnThePageReachTheWebViewInItsCoordinates)
{
    // Overrides touchEnded to keep the taps that get as far as the web view, in its own
    // coordinates.
    struct TouchedWebView : WebView {
        using WebView::WebView;
        void touchEnded(const Touch& touch) override { ended.push_back(touch.locationIn(*this)); }
        std::vector<Point> ended;
    };
    auto window = makeRef<View>(Rect(0, 0, 320, 480));
    auto page = makeRef<TouchedWebView>(Rect(0, 44, 320, 416));
    window->addSubview(*page);
    page->scroller().setContentSize({320, 2000});
    TestDriver::scroll(page->scroller(), {0, 300});
    // The web view starts at y 44, so the tap at 284 is at 240 in it. The scrolled 300 must not be
    // added, or the result would be 540.
    EXPECT_TRUE(TestDriver::tap(*window, {160, 284}));
    ASSERT_EQ(page->ended.size(), 1u);
    EXPECT_EQ(page->ended[0], (Point{160, 240}));
}

TEST(Url, AcceptsAddressesAndRejectsWhatAnAddressCannotHold)
{
    struct Row {
        const char* text;
        bool valid;
    };
    // A relative address is valid. A space, an empty text, a raw byte beyond ASCII and a percent
    // sign without two hex digits after it are not.
    const Row rows[] = {{"http://example.org/a?b=1&c=%20", true}, {"file://localhost/a%e4.html", true},
                        {"help.html", true},                       {"http://a b/", false},
                        {"http://a/%zz", false},                   {"http://a/%4", false},
                        {"", false},                               {"http://a/\xe4", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        auto url = Url::parse(row.text);
        EXPECT_EQ(url.has_value(), row.valid);
        if (url) {
            // The text comes back as it was given: escapes such as %20 are not decoded.
            EXPECT_EQ(url->absoluteString(), row.text);
        }
    }
    // The scheme is reported in lower case whatever the spelling in the address.
    EXPECT_EQ(Url::parse("HTTP://x")->scheme(), "http");
}

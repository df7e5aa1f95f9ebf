/*
 * These tests open the More screen on layouts written to a temporary skin folder and check its
 * bar, buttons, page and history. The fixture points the application's skin and image folders
 * there, so a test controls what the screen reads; open() writes a layout and builds the screen,
 * and openAsItIs() builds it from whatever is already there. Page loads show in the web view's
 * request once the run loop is idle, while commands for the parent are recorded by the root view.
 * The last test checks the parsing of rectangle texts by itself.
 */
#include "Classes/MoreInfoView.h"

#include "ScreenTestSupport.h"
#include "TempDir.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/HtmlView.h"
#include "iPhoneLib/OS2X/NavBar.h"

#include "Platform/Toolkit/Bundle.h"
#include "Platform/Toolkit/Testing/TestDriver.h"
#include "Platform/Toolkit/WebView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace screen_test;
using toolkit::Rect;
using toolkit::TestDriver;

class MoreInfoViewTest : public ScreenTest
{
protected:
    MoreInfoViewTest()
    {
        std::filesystem::create_directory(m_skins.path("More").getData());
        m_app.setSkinDir(m_skins.path(""));
        m_app.setImgDir(m_skins.path(""));
        m_app.setDefaultSkinDir(m_skins.path(""));
        m_root.create({0, 20, 320, 480}, nullptr);
    }

    CMoreInfoView& open(const std::string& layout)
    {
        m_skins.write("More/MoreInfo.ini", layout);
        return openAsItIs();
    }
    CMoreInfoView& openAsItIs()
    {
        // A screen from an earlier open() is destroyed by this assignment, so references to it or
        // to its parts must not be used after the next call.
        m_screen = std::make_unique<CMoreInfoView>();
        m_screen->create({0, 0, 320, 460}, &m_root);
        // The first page's request is looked at only after the loop has drained, so callers can
        // check loaded() straight away.
        m_loop.runUntilIdle();
        return *m_screen;
    }
    toolkit::WebView& web() { return *m_screen->getPage()->getWebView(); }
    // A web view that was never asked to load anything has no request, and that reads as an empty
    // address.
    std::string loaded() { return web().request() ? web().request()->url : ""; }
    std::string pageAddress(const std::string& file) { return "file://localhost" + m_skins.path("More/" + file).operator std::string(); }
    bool backShown() { return m_screen->getBackButton()->isVisible(); }

    // Members are destroyed in reverse order, so the screen goes before its parent view, and the
    // folder it read from goes last.
    TempDir m_skins;
    RecordingView m_root;
    std::unique_ptr<CMoreInfoView> m_screen;
};

TEST_F(MoreInfoViewTest, WithoutItsLayoutEveryKeyTakesItsDefault)
{
    CMoreInfoView& screen = openAsItIs();
    // Rect takes a position and a size, but TRECT takes four edges: the page below has top 44 and
    // height 416, so it ends at 460, while the back button's 6 and 52 make it 46 wide.
    EXPECT_EQ(screen.getNavBar()->getView()->frame(), Rect(0, 0, 320, 44));
    EXPECT_EQ(screen.getCancelButton()->getView()->frame(), Rect(279, 8, 35, 30));
    EXPECT_EQ(screen.getCancelButton()->getUIButton()->title(), "moreCancel");
    EXPECT_EQ(screen.getBackButton()->getRect(), (TRECT{6, 8, 52, 38}));
    EXPECT_EQ(screen.getBackButton()->getUIButton()->title(), "moreBack");
    EXPECT_FALSE(backShown());
    EXPECT_EQ(screen.getPage()->getView()->frame(), Rect(0, 44, 320, 416));
    EXPECT_EQ(loaded(), "") << "no first page";
}

TEST_F(MoreInfoViewTest, BarAndPageHeights)
{
    struct Row {
        const char* layout;
        float barHeight;
        float pageTop;
        float pageBottom;
    };
    // The bar's height and the page's top come from the same key but are judged separately, so a
    // refused height changes only the bar. The height under [main] is the page's bottom edge: 400
    // gives a page from 44 to 400, which is 356 high.
    const Row rows[] = {
        {"[navbar]\nheight = 60\n", 60, 60, 460},
        {"[navbar]\nheight = 500\n", 44, 500, 460},  // too tall a bar falls back; the page still starts at 500
        {"[navbar]\nheight = -3\n", 44, -3, 460},    // compared unsigned
        {"[main]\nheight = 400\n", 44, 44, 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout);
        CMoreInfoView& screen = open(row.layout);
        EXPECT_EQ(screen.getNavBar()->getView()->frame().height(), row.barHeight);
        EXPECT_EQ(screen.getPage()->getRect().top, row.pageTop);
        EXPECT_EQ(screen.getPage()->getRect().bottom, row.pageBottom);
    }
}

TEST_F(MoreInfoViewTest, ButtonsFromTheLayout)
{
    // Spaces after the commas are accepted, but the comma at the end of the back button's
    // rectangle starts a fifth, empty piece, so that whole rectangle is refused.
    CMoreInfoView& screen = open("[cancel button]\ntitle = leaveKey\nrect = 250, 7, 312, 37\n"
                                 "[back button]\nrect = 1,2,3,4,\n");
    EXPECT_EQ(screen.getCancelButton()->getUIButton()->title(), "leaveKey");
    EXPECT_EQ(screen.getCancelButton()->getRect(), (TRECT{250, 7, 312, 37}));
    EXPECT_EQ(screen.getBackButton()->getRect(), (TRECT{6, 8, 52, 38})) << "five pieces keep the default";
}

TEST_F(MoreInfoViewTest, OnlyTheExactHttpPrefixMarksAWebAddress)
{
    struct Row {
        const char* url;
        std::string opened;
    };
    const Row rows[] = {
        {"help.html", pageAddress("help.html")},
        {"https://example.org/", pageAddress("https://example.org/")},
        {"HTTP://example.org/", pageAddress("HTTP://example.org/")},
        {"http://example.org/", "http://example.org/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        open(std::string("[url]\nurl = ") + row.url + "\n");
        EXPECT_EQ(loaded(), row.opened);
    }
}

// The page opened is the copy in the folder of the program's language when
// there is one, else the page itself.
TEST_F(MoreInfoViewTest, TheFirstPageIsTheOneInTheProgramsLanguage)
{
    // The language is asked from the bundle rather than fixed, so the test works under whichever
    // language it runs in.
    const std::string language = toolkit::Bundle::main().language();
    std::filesystem::create_directory(m_skins.path("More/" + language).getData());
    m_skins.write("More/help.html", "english");
    m_skins.write("More/" + language + "/help.html", "translated");
    m_skins.write("More/about.html", "only english");
    open("[url]\nurl = help.html\n");
    EXPECT_EQ(loaded(), pageAddress(language + "/help.html"));
    open("[url]\nurl = about.html\n");
    EXPECT_EQ(loaded(), pageAddress("about.html"));
}

TEST_F(MoreInfoViewTest, HistoryShowsBackOnlyWithSomewhereToGo)
{
    CMoreInfoView& screen = open("[url]\nurl = about.html\n");
    // The first page counts as an entry, so a count of 1 means there is nothing to go back to.
    EXPECT_EQ(screen.getHistory().count(), 1u);
    EXPECT_FALSE(backShown());

    TestDriver::followLink(web(), pageAddress("lists.html"));
    m_loop.runUntilIdle();
    EXPECT_EQ(loaded(), pageAddress("lists.html"));
    EXPECT_TRUE(backShown());

    // A reload of the page on show adds nothing.
    TestDriver::followLink(web(), pageAddress("lists.html"));
    m_loop.runUntilIdle();
    EXPECT_EQ(screen.getHistory().count(), 2u);

    ASSERT_TRUE(TestDriver::releaseButtonInside(*screen.getBackButton()->getUIButton()));
    m_loop.runUntilIdle();
    EXPECT_EQ(loaded(), pageAddress("about.html"));
    EXPECT_FALSE(backShown());
    // The count covers all entries and not the position: after going back, the screen stands on
    // the first of two, which is why the button is hidden although the count is still 2.
    EXPECT_EQ(screen.getHistory().count(), 2u) << "going back keeps the page ahead";
}

TEST_F(MoreInfoViewTest, CancelHidesAndAsksTheParentToClose)
{
    CMoreInfoView& screen = open("");
    ASSERT_TRUE(TestDriver::releaseButtonInside(*screen.getCancelButton()->getUIButton()));
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.getView()->superview(), nullptr);
    // The loop is not run after the press, so the parent must receive the command during the press
    // itself.
    EXPECT_EQ(m_root.commands, (std::vector<ReceivedCommand>{{"moreCancel", {}, 0, 0}}));

    m_root.commands.clear();
    // The name "Cancel" is changed to "moreCancel" on its way to the parent, while the parameters
    // and both numbers pass through unchanged.
    screen.OnCommand("Cancel", {"p"}, 4, 5);
    EXPECT_EQ(m_root.commands, (std::vector<ReceivedCommand>{{"moreCancel", {"p"}, 4, 5}}));

    m_root.commands.clear();
    EXPECT_TRUE(screen.OnCommand("somethingElse", {}, 0, 0));
    EXPECT_TRUE(m_root.commands.empty()) << "the screen swallows what it does not know";
}

TEST(SetRectWithData, OnlyFourPiecesSetTheRectangle)
{
    struct Row {
        const char* text;
        TRECT expected;
    };
    const TRECT unchanged = {9, 9, 9, 9};
    // The number of pieces between commas decides, not their content: " -5" and " +6" are read
    // with their space and sign, and a piece without digits, such as "x" or an empty one, counts
    // as 0. So ",,," has four pieces and gives zeros, while "1,2,3,4," has five and changes
    // nothing.
    const Row rows[] = {
        {"1,2,3,4", {1, 2, 3, 4}},
        {" -5, +6,7,x", {-5, 6, 7, 0}},
        {"1,2,3,4,", unchanged},
        {"1,2,3", unchanged},
        {"", unchanged},
        {",,,", {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row starts from nines, which no row sets, so an untouched rectangle can be told
        // from one set to zeros.
        TRECT rect = unchanged;
        setRectWithData(rect, row.text);
        EXPECT_EQ(rect, row.expected);
    }
}

} // namespace

/*
 * Loads view descriptions from ini files and checks both the item list and the controls built from
 * it. setContent parses sections into items, createbyvector turns those items into buttons, labels
 * and lists and stores each control in its item, and removeAll clears the items along with their
 * controls. ChangeSkin runs that cycle again when there is content. Because setContent appends, a
 * caller that reloads must empty the list first. The log is captured throughout, since several
 * outcomes are checked by their log lines.
 */
#include "iPhoneLib/OS2X/ContentView.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/IniListView.h"
#include "iPhoneLib/OS2X/TitleView.h"

#include "ControlTestSupport.h"
#include "LogCapture.h"
#include "ViewTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

// Exposes the item list and the navigation-menu item.
class ContentPage : public CContentView
{
public:
    const std::vector<ViewItem>& items() const { return m_vecItem; }
    const ViewItem& navMenu() const { return m_navMenuItem; }
    bool hasNavMenu() const { return m_bHasNavMenu; }
};

class CContentViewTest : public ViewTest
{
protected:
    CContentViewTest() { useFixtureSkins(); }
    LogCapture m_log;
};

TEST_F(CContentViewTest, ItemsFromTheContentFile)
{
    ContentPage page;
    EXPECT_EQ(page.setContent("Content.ini"), 1);
    EXPECT_TRUE(LogCapture::logged("setContent, contentData=Content.ini"));

    EXPECT_TRUE(page.hasNavMenu());
    EXPECT_EQ(page.navMenu().title, "Menu");
    ASSERT_EQ(page.getVectorSize(), 4) << "the navmenu section is held apart";

    // References into the list stay valid here because nothing is loaded or removed before the
    // last check.
    const ViewItem& button = page.items()[0];
    EXPECT_EQ(button.itemType, ITEM_BUTTON) << "'button' matches BUTTON";
    EXPECT_EQ(button.itemPos, (TRECT{0, 0, 320, 44})) << "spaces and a trailing comma";
    EXPECT_EQ(page.getItemTitle(0), "Refresh");
    EXPECT_EQ(page.getItemAction(0), "refresh");
    // Pictures are numbered keys read until the first gap, so a picture listed after a missing
    // number is not picked up.
    EXPECT_EQ(page.getItemImgVector(0), (std::vector<StringData>{"a.png"})) << "stops at the missing img2";
    EXPECT_EQ(page.getItemParam(0), (std::vector<StringData>{"p1", "p2"}));
    // Loading only describes the item; its control pointer stays null until createbyvector runs.
    EXPECT_EQ(button.pView, nullptr);

    EXPECT_EQ(page.items()[1].itemType, ITEM_LABEL) << "'Label' matches label";
    EXPECT_EQ(page.items()[1].itemPos, (TRECT{0, 0, 0, 0})) << "three parts are no rectangle";
    EXPECT_EQ(page.items()[2].itemType, ITEM_EDITFIELD);
    EXPECT_EQ(page.items()[3].itemType, ITEM_UNKNOWN);
}

TEST_F(CContentViewTest, TypeValuesMatchInAnyCase)
{
    struct Row {
        const char* type;
        int expected;
    };
    // Case is ignored but the whole word must match: "buttons" is unknown although it begins with
    // "button".
    const Row rows[] = {{"BUTTON", ITEM_BUTTON}, {"button", ITEM_BUTTON},     {"Button", ITEM_BUTTON},
                        {"LABEL", ITEM_LABEL},   {"ListView", ITEM_LISTVIEW}, {"NAVMENU", ITEM_NAVMENU},
                        {"EditField", ITEM_EDITFIELD}, {"", ITEM_UNKNOWN},    {"buttons", ITEM_UNKNOWN}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(viewItemType(row.type), row.expected);
    }
}

TEST_F(CContentViewTest, SetContentAppendsAndAMissingFileChangesNothing)
{
    ContentPage page;
    page.setContent("Content.ini");
    page.setContent("Content.ini");
    EXPECT_EQ(page.getVectorSize(), 8) << "a second load without removeAll lists every item twice";

    LogCapture::clear();
    EXPECT_EQ(page.setContent("Missing.ini"), 0);
    EXPECT_TRUE(LogCapture::logged("( pIniFile == NULL )"));
    EXPECT_EQ(page.getVectorSize(), 8);
    // A failed load keeps the eight items, yet the navigation-menu flag reads false afterwards.
    // Code that relies on the flag must not assume the earlier menu is still announced.
    EXPECT_FALSE(page.hasNavMenu());

    LogCapture::clear();
    page.removeAll();
    EXPECT_TRUE(LogCapture::logged(" m_vecItem.size()=8"));
    EXPECT_EQ(page.getVectorSize(), 0);
    page.removeAll();
    EXPECT_TRUE(LogCapture::logged(" m_vecItem.size()=0"));
    // Compares against a list of the same length filled with 7, so every captured line must have
    // that priority, however many there are.
    EXPECT_EQ(LogCapture::priorities(), std::vector<int>(LogCapture::priorities().size(), 7));
}

// A content view on screen in a window, so that the driver can tap it.
class CContentViewFactoryTest : public CContentViewTest
{
protected:
    CContentViewFactoryTest()
    {
        // The page has no parent view, so its native view is put into the window by hand.
        m_page.create({0, 0, 320, 480}, nullptr);
        m_window->addSubview(*m_page.getView());
    }
    std::size_t controlsOnScreen() const { return m_page.getView()->subviews().size(); }
    template <class Control>
    Control* control(std::size_t index) const
    {
        // The cast gives null both when the item has no control and when the control is of another
        // class. An index past the end throws instead.
        return dynamic_cast<Control*>(m_page.items().at(index).pView);
    }

    toolkit::Ref<toolkit::Window> m_window = toolkit::makeRef<toolkit::Window>();
    // Declared after the window, so the page is destroyed before the window that shows it.
    ContentPage m_page;
};

TEST_F(CContentViewFactoryTest, EachKindBecomesItsControlAtTheItemsRectangle)
{
    ASSERT_EQ(m_page.setContent("Factory.ini"), 1);
    EXPECT_EQ(m_page.createbyvector(), 1);

    CButton* button = control<CButton>(0);
    // Stops the test on null, because the following checks use the pointer. The same guard
    // precedes the label and list checks.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), &m_page);
    EXPECT_EQ(button->getView()->superview(), m_page.getView());
    EXPECT_EQ(button->getView()->frame(), toolkit::Rect(10, 20, 100, 44));
    EXPECT_EQ(button->getUIButton()->title(), "Refresh");
    ASSERT_NE(button->getUIButton()->backgroundImage(), nullptr);
    EXPECT_EQ(button->getUIButton()->backgroundImage()->path(), dataPath("skin/own.png"));
    // The tapped button's command carries the item's parameters.
    ASSERT_TRUE(toolkit::TestDriver::releaseButtonInside(*button->getUIButton()));
    EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{{"refresh", {"now", "all"}, 0, 0}}));

    CTitleView* label = control<CTitleView>(1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getView()->frame(), toolkit::Rect(0, 0, 320, 20));
    EXPECT_EQ(label->getValue1(), 5);
    EXPECT_EQ(label->getValue2(), 6);
    EXPECT_EQ(label->getView()->backgroundColor(), toolkit::Color::rgba(0, 0, 1, 1));
    const auto texts = commandsOf<toolkit::draw::DrawText>(drawn(*label->getView()));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Memory");
    EXPECT_EQ(texts[0].color, toolkit::Color::rgba(1, 0.5f, 0, 1));
    EXPECT_EQ(texts[0].font, toolkit::Font::boldSystem(18));

    CIniListView* list = control<CIniListView>(2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getView()->frame(), toolkit::Rect(0, 100, 320, 300));
    EXPECT_EQ(list->getItemNum(), 2u) << "the rows of its own content file";
    EXPECT_EQ(list->getItemHeight(), 44);

    CIniListView* unbuilt = control<CIniListView>(3);
    ASSERT_NE(unbuilt, nullptr) << "recorded although it has no content file";
    // Without a content file the list object exists but has no native view, so callers must check
    // getView before using it.
    EXPECT_EQ(unbuilt->getView(), nullptr);

    EXPECT_EQ(m_page.items()[4].pView, nullptr) << "an editfield gets no control";
    EXPECT_EQ(m_page.items()[5].pView, nullptr) << "nor does an unknown kind";
    // Six items give three native views: the button, the label and the first list. The second list
    // has no view, and the last two items have no control.
    EXPECT_EQ(controlsOnScreen(), 3u);

    m_page.removeAll();
    EXPECT_EQ(controlsOnScreen(), 0u);
}

TEST_F(CContentViewFactoryTest, ChangeSkinRebuildsTheControlsOnce)
{
    m_page.setContent("Factory.ini");
    // createbyvector is not called here, so the controls counted below come from ChangeSkin
    // itself. Two calls still give 6 items and 3 controls, not 12 and 6, because each call clears
    // the old ones before reloading.
    m_page.ChangeSkin("ignored");
    m_page.ChangeSkin("ignored");
    EXPECT_EQ(m_page.getVectorSize(), 6);
    EXPECT_EQ(controlsOnScreen(), 3u) << "the old controls are gone with their items";
}

TEST_F(CContentViewFactoryTest, FactoryStopsAtAMalformedLabel)
{
    m_page.setContent("Labels.ini");
    // The second label is malformed, so the result is 0. The label before it stays built, and the
    // item after it is not reached.
    EXPECT_EQ(m_page.createbyvector(), 0);
    EXPECT_NE(control<CTitleView>(0), nullptr);
    EXPECT_EQ(m_page.items()[1].pView, nullptr);
    EXPECT_EQ(m_page.items()[2].pView, nullptr) << "later items get no control";
    EXPECT_EQ(controlsOnScreen(), 1u) << "no half-made label is left on screen";

    struct Row {
        std::vector<StringData> parVec;
        bool wellFormed;
    };
    // Absent parameters are accepted, but those present must have four parts. "0,0,320" has three
    // and fails, "1,1,1,1,1" has five and fails, while the trailing comma in "0,0,0,1," adds no
    // part. The fourth parameter is not held to this form.
    const Row rows[] = {
        {{}, true},
        {{"0,0,320,44"}, true},
        {{"0,0,320,44", "0,0,0,1", "1,1,1,1", "x"}, true}, // par4 is a plain number
        {{"0,0,320"}, false},
        {{"0,0,320,44", "0,0,0,1,"}, true},
        {{"0,0,320,44", "0,0,0,1", "1,1,1,1,1"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.parVec.size());
        EXPECT_EQ(labelParamsWellFormed(row.parVec), row.wellFormed);
    }
}

TEST_F(CContentViewTest, ChangeSkinWithoutContentOnlyReappliesTheSkin)
{
    ContentPage page;
    page.create({0, 0, 320, 480}, nullptr);
    // Sets a skin directly, with no content loaded, so that ChangeSkin has something to apply
    // again.
    page.setSkin("Default.ini");
    LogCapture::clear();
    page.ChangeSkin("ignored");
    EXPECT_TRUE(LogCapture::logged("SET BACK IMG shared.png"));
    // This is the line removeAll writes for an empty list. Its absence shows that ChangeSkin skips
    // the clear and reload when there is no content.
    EXPECT_FALSE(LogCapture::logged(" m_vecItem.size()=0"));
    EXPECT_TRUE(page.getView()->needsDisplay());

    page.setContent("Content.ini");
    page.ChangeSkin("ignored");
    // Appending would have given 8 items, as in the double load above.
    EXPECT_EQ(page.getVectorSize(), 4) << "reloaded, not appended";
}

} // namespace

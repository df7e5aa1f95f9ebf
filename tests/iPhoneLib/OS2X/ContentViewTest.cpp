#include "iPhoneLib/OS2X/ContentView.h"

#include "LogCapture.h"
#include "ViewTestSupport.h"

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

    const ViewItem& button = page.items()[0];
    EXPECT_EQ(button.itemType, ITEM_BUTTON) << "'button' matches BUTTON";
    EXPECT_EQ(button.itemPos, (TRECT{0, 0, 320, 44})) << "spaces and a trailing comma";
    EXPECT_EQ(page.getItemTitle(0), "Refresh");
    EXPECT_EQ(page.getItemAction(0), "refresh");
    EXPECT_EQ(page.getItemImgVector(0), (std::vector<StringData>{"a.png"})) << "stops at the missing img2";
    EXPECT_EQ(page.getItemParam(0), (std::vector<StringData>{"p1", "p2"}));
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
    EXPECT_FALSE(page.hasNavMenu());

    LogCapture::clear();
    page.removeAll();
    EXPECT_TRUE(LogCapture::logged(" m_vecItem.size()=8"));
    EXPECT_EQ(page.getVectorSize(), 0);
    page.removeAll();
    EXPECT_TRUE(LogCapture::logged(" m_vecItem.size()=0"));
    EXPECT_EQ(LogCapture::priorities(), std::vector<int>(LogCapture::priorities().size(), 7));
}

TEST_F(CContentViewTest, FactoryStopsAtAMalformedLabel)
{
    ContentPage page;
    page.create({0, 0, 320, 480}, nullptr);
    page.setContent("Content.ini"); // an editfield and an unknown item get no control
    EXPECT_EQ(page.createbyvector(), 1);
    page.removeAll();

    page.setContent("Labels.ini");
    EXPECT_EQ(page.createbyvector(), 0);

    struct Row {
        std::vector<StringData> parVec;
        bool wellFormed;
    };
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
    page.setSkin("Default.ini");
    LogCapture::clear();
    page.ChangeSkin("ignored");
    EXPECT_TRUE(LogCapture::logged("SET BACK IMG shared.png"));
    EXPECT_FALSE(LogCapture::logged(" m_vecItem.size()=0"));
    EXPECT_TRUE(page.getView()->needsDisplay());

    page.setContent("Content.ini");
    page.ChangeSkin("ignored");
    EXPECT_EQ(page.getVectorSize(), 4) << "reloaded, not appended";
}

} // namespace

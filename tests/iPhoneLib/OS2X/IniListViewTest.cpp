/*
 * Builds lists from the fixture's IniList.ini and checks the path from file to screen: sections
 * are read into ini items, some of them become rows, and a row carries a record with its command
 * and parameters. The list makes and frees these records itself, so the tests also follow them
 * through deletion and removeAll. Rows exist as soon as create returns, but a test that needs
 * table cells has to call reload first.
 */
#include "iPhoneLib/OS2X/IniListView.h"

#include "LogCapture.h"
#include "ViewTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using toolkit::CellAccessoryType;

class CIniListViewTest : public ViewTest
{
protected:
    CIniListViewTest()
    {
        useFixtureSkins();
        parent.create({0, 0, 320, 480}, nullptr);
    }

    // The list hands out its row data as an untyped pointer; for this kind of list it is a
    // CmdList_Item. The row must exist, as the result is dereferenced unchecked.
    const CmdList_Item& record(unsigned row) { return *static_cast<const CmdList_Item*>(list.getItemData(row)); }

    // First member, so it is capturing before the list is built and until after the list is
    // destroyed.
    LogCapture m_log;
    RecordingView parent;
    CIniListView list;
};

TEST_F(CIniListViewTest, ListitemAndListviewSectionsBecomeRows)
{
    ASSERT_TRUE(list.create({0, 44, 320, 411}, &parent, "IniList.ini", ""));
    EXPECT_TRUE(LogCapture::logged("inilistview::setContent - contentData=IniList.ini"));
    EXPECT_EQ(list.getIniItems().size(), 3u) << "every section is read";
    ASSERT_EQ(list.getItemNum(), 2u) << "the button section gives no row";

    const ListItem& memory = *list.getListItem(0);
    EXPECT_EQ(memory.itemTitle, "Memory");
    EXPECT_EQ(memory.itemImg, "own.png") << "the first image; img3 is not reached";
    EXPECT_EQ(memory.itemStyle, 0) << "LISTITEM is a plain row";
    EXPECT_EQ(memory.contentHeight, 40.0f);
    EXPECT_EQ(memory.itemEditType, 0);
    EXPECT_TRUE(memory.cellColor.isEmpty());

    const ListItem& about = *list.getListItem(1);
    EXPECT_EQ(about.itemTitle, "About");
    EXPECT_TRUE(about.itemImg.isEmpty()) << "img2 without img1 is no image";
    EXPECT_EQ(about.itemStyle, LIST_STYLE_DISCLOSURE);
    EXPECT_EQ(about.contentHeight, 0.0f) << "a bottom above the top gives no height";

    // The rows above come from the list's own items; the table has cells to ask for after a
    // reload.
    list.reload();
    toolkit::TableViewCell* cell = list.getTableView()->cellForRow(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->accessoryType(), CellAccessoryType::DisclosureIndicator);
    EXPECT_NE(list.getTableView()->cellForRow(0)->image(), nullptr);
}

TEST_F(CIniListViewTest, TheSkinGivesTheTableItsBackgroundImage)
{
    list.create({0, 0, 320, 400}, &parent, "IniList.ini", "Default.ini");
    EXPECT_EQ(list.getSkin(), "Default.ini");
    EXPECT_TRUE(list.getTableView()->hasBackImg());

    // The same content without a skin, to show that the image comes from the skin and not from the
    // ini file.
    CIniListView plain;
    plain.create({0, 0, 320, 400}, &parent, "IniList.ini", "");
    EXPECT_FALSE(plain.getTableView()->hasBackImg());
}

TEST_F(CIniListViewTest, EachRowCarriesItsActionAndParametersTwice)
{
    list.create({0, 0, 320, 400}, &parent, "IniList.ini", "");

    const std::vector<StringData> params = {"mem.html", "Memory"};
    EXPECT_EQ(record(0).listCmd, "openpage");
    EXPECT_EQ(record(0).listParVec, params);
    // Checked before use: the second copy of the command sits in a separate object behind this
    // pointer.
    ASSERT_NE(record(0).pInfoItem, nullptr);
    EXPECT_EQ(record(0).pInfoItem->infoCmd, "openpage");
    EXPECT_EQ(record(0).pInfoItem->infoParVec, params);
    EXPECT_EQ(record(1).listCmd, "about");
    EXPECT_TRUE(record(1).listParVec.empty());
}

TEST_F(CIniListViewTest, TappingARowPostsSelectWithItsRecord)
{
    list.create({0, 0, 320, 400}, &parent, "IniList.ini", "");
    list.reload();
    ASSERT_TRUE(toolkit::TestDriver::selectRow(*list.getTableView(), 1));

    // A command word is 32 bits wide: the record's address arrives cut to them.
    const auto address = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(list.getItemData(1)));
    ASSERT_EQ(parent.commands.size(), 1u);
    // The first number is the row, the second the record. A receiver on a 64-bit platform cannot
    // turn the cut value back into a pointer.
    EXPECT_EQ(parent.commands[0], (ReceivedCommand{"select", {}, 1, address}));
}

TEST_F(CIniListViewTest, RemoveAllEmptiesTheListAndItsRecords)
{
    list.create({0, 0, 320, 400}, &parent, "IniList.ini", "");
    list.reload();
    // A row deleted by the user keeps its record until removeAll.
    ASSERT_TRUE(toolkit::TestDriver::swipeDeleteRow(*list.getTableView(), 0));
    EXPECT_EQ(list.getItemNum(), 1u);

    list.removeAll();
    EXPECT_EQ(list.getItemNum(), 0u);
    EXPECT_TRUE(list.getIniItems().empty());
    list.reload();
    EXPECT_EQ(list.getTableView()->numberOfRows(), 0u);
    // LeakSanitizer fails the test if a record outlives removeAll.
}

TEST_F(CIniListViewTest, AMissingContentFileGivesAnEmptyList)
{
    EXPECT_FALSE(list.setContent("NoSuch.ini"));
    // Creation succeeds although the content could not be read, so a caller learns of a missing
    // file from setContent and not from create.
    ASSERT_TRUE(list.create({0, 0, 320, 400}, &parent, "NoSuch.ini", ""));
    EXPECT_EQ(list.getItemNum(), 0u);
    EXPECT_NE(list.getView(), nullptr) << "the empty list is still built";

    CIniListView twice;
    EXPECT_TRUE(twice.setContent("IniList.ini"));
    EXPECT_TRUE(twice.setContent("IniList.ini"));
    // Three sections read twice make six items. Call removeAll first where the content is to be
    // replaced.
    EXPECT_EQ(twice.getIniItems().size(), 6u) << "setContent appends";
}

} // namespace

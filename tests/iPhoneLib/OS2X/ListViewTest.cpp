/*
 * Exercises a list together with its table, its cells and the parent that hears from it. Items are
 * added to the list first and turn into table cells on reload; taps, swipes and row controls then
 * travel back from the cell through the list, which adds the row number or the row's data, to the
 * parent. Many tests are about lifetime: the parent may destroy or reload the list from inside a
 * message, and cells or tables may outlive the list. These rely on the sanitizers to catch a stale
 * pointer, so a plain build proves less.
 */
#include "iPhoneLib/OS2X/ListView.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/ListCell.h"

#include "LogCapture.h"
#include "ViewTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <variant>

namespace {

using toolkit::CellAccessoryType;
using toolkit::TestDriver;

// Turns a small number into row data. The pointer is never followed; it comes back as the
// command's last number, where it can be compared.
void* dataOf(std::uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// A list of four 52-point rows in a 110-point table: rows 0 to 2 are in view.
class CListViewTest : public ViewTest
{
protected:
    CListViewTest()
    {
        useFixtureSkins();
        parent.create({0, 0, 320, 480}, nullptr);
        // Edges again: 154 - 44 gives the table its 110 points. Two rows fill 104 of them, so the
        // third shows by 6 points and has a cell.
        list.create({0, 44, 320, 154}, &parent);
    }

    void addRows(int count, int style = 0)
    {
        for (int row = 0; row < count; ++row)
            list.addItem(StringData("Row ") + row, "", style, dataOf(100 + row), 0, 0, "");
        // Without this the items are stored but the table still shows the earlier rows.
        list.reload();
    }
    PListView& table() { return *list.getTableView(); }
    // Null for a row that has scrolled out of view or does not exist, as the table keeps no cell
    // for it.
    PListCell* cell(std::size_t row) { return dynamic_cast<PListCell*>(table().cellForRow(row)); }
    // The control of row 1 (row 0 is plain), so that a row number shows.
    CButton* rowControl(int style)
    {
        // Starts from an empty list, so a test can call this repeatedly; the control returned by
        // the previous call is gone afterwards.
        list.deleteAllItem();
        list.addItem("a", "", 0, nullptr, 0, 0, "");
        list.addItem("b", "", style, nullptr, 0, 0, "");
        list.reload();
        return dynamic_cast<CButton*>(cell(1)->getSubControl());
    }

    // Outlives the list, which is declared after it and so destroyed first.
    RecordingView parent;
    CListView list;
};

TEST_F(CListViewTest, AnEmptyListHasNoRowsAndPostsNothing)
{
    EXPECT_EQ(table().frame(), toolkit::Rect(0, 44, 320, 110));
    EXPECT_EQ(table().superview(), parent.getView());
    EXPECT_EQ(table().rowHeight(), 52.0f);
    list.reload();
    EXPECT_EQ(list.getItemNum(), 0u);
    EXPECT_EQ(table().numberOfRows(), 0u);
    EXPECT_FALSE(TestDriver::selectRow(table(), 0));
    EXPECT_TRUE(parent.commands.empty());

    // The getters accept a row that does not exist, a negative one included, and answer null or
    // empty.
    EXPECT_EQ(list.getItemData(0), nullptr);
    EXPECT_TRUE(list.getItemTitle(0).isEmpty());
    EXPECT_TRUE(list.getCellColor(-1).isEmpty());
}

TEST_F(CListViewTest, TappingARowPostsItsCommandAndData)
{
    list.addItem("plain", "", 0, dataOf(11), 0, 0, "");
    list.addCmdItem("", "selectProc", dataOf(7), "", 0, dataOf(22), 0, 0, "");
    list.addItem("inert", "", LIST_STYLE_NOSELECT, dataOf(33), 0, 0, "");
    list.reload();

    for (std::size_t row = 0; row < 3; ++row)
        ASSERT_TRUE(TestDriver::selectRow(table(), row));

    // The plain row sends "select" with its row number, 0, and its data, 11. The command row sends
    // its own name with its own number, 7, in place of the row, and then its data, 22. The third
    // row sends nothing.
    const std::vector<ReceivedCommand> expected = {{"select", {}, 0, 11}, {"selectProc", {}, 7, 22}};
    EXPECT_EQ(parent.commands, expected);
    EXPECT_EQ(cell(1)->selectionStyle(), toolkit::CellSelectionStyle::Blue);
    EXPECT_EQ(cell(2)->selectionStyle(), toolkit::CellSelectionStyle::None);
    EXPECT_FALSE(table().selectedRow().has_value()) << "the inert row is deselected at once";
}

TEST_F(CListViewTest, StyleBitsGiveAccessoriesWithTheLaterBitWinning)
{
    struct Case {
        int style;
        CellAccessoryType accessory;
    };
    // The bits are applied in the order detail button, disclosure, check mark, and a cell has room
    // for one accessory: detail button with disclosure shows the disclosure, disclosure with check
    // mark shows the check mark.
    const Case cases[] = {
        {0, CellAccessoryType::None},
        {LIST_STYLE_DETAILBUTTON, CellAccessoryType::DetailDisclosureButton},
        {LIST_STYLE_DISCLOSURE, CellAccessoryType::DisclosureIndicator},
        {LIST_STYLE_CHECKMARK, CellAccessoryType::Checkmark},
        {LIST_STYLE_DETAILBUTTON | LIST_STYLE_DISCLOSURE, CellAccessoryType::DisclosureIndicator},
        {LIST_STYLE_DISCLOSURE | LIST_STYLE_CHECKMARK, CellAccessoryType::Checkmark},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.style);
        list.deleteAllItem();
        list.addItem("Title", "", row.style, nullptr, 0, 0, "");
        list.reload();
        ASSERT_NE(cell(0), nullptr);
        EXPECT_EQ(cell(0)->accessoryType(), row.accessory);
        EXPECT_EQ(cell(0)->text(), "Title");
    }
}

TEST_F(CListViewTest, TextColourComesFromTheRowOrTheListDefault)
{
    list.addItem("red", "", 0, nullptr, 0, 0, "1,0,0,1");
    list.addItem("default", "", 0, nullptr, 0, 0, "");
    // Three numbers are not a colour here; the fourth, the alpha, has to be given.
    list.addItem("three", "", 0, nullptr, 0, 0, "0,1,0");
    list.reload();

    EXPECT_EQ(cell(0)->textColor(), toolkit::Color::rgba(1, 0, 0, 1));
    EXPECT_EQ(list.getCellColor(1), "0,0,0,1");
    EXPECT_EQ(cell(1)->textColor(), toolkit::Color::black());
    EXPECT_EQ(cell(2)->textColor(), toolkit::TableViewCell().textColor()) << "the toolkit's default stays";
}

TEST_F(CListViewTest, RowImagesComeFromTheSkinDirectories)
{
    list.addItem("own", "own.png", 0, nullptr, 0, 0, "");
    list.addItem("shared", "shared.png", 0, nullptr, 0, 0, "");
    list.addItem("missing", "none.png", 0, nullptr, 0, 0, "");
    list.reload();

    ASSERT_NE(cell(0)->image(), nullptr);
    EXPECT_EQ(cell(0)->image()->path(), dataPath("skin/own.png"));
    ASSERT_NE(cell(1)->image(), nullptr);
    // Not found among the skin's own pictures, so the default skin's directory supplies it. The
    // third name is in neither, and the row simply has no image.
    EXPECT_EQ(cell(1)->image()->path(), dataPath("default/shared.png"));
    EXPECT_EQ(cell(2)->image(), nullptr);
}

// A list of its own under a screen of the given kind, which watches it.
template <class Screen>
struct WatchedList {
    // The screen is created first because the list needs it as a parent, and it starts watching
    // last, when there is a list to look at.
    WatchedList()
    {
        screen.create({0, 0, 320, 480}, nullptr);
        rows.create({0, 0, 320, 400}, &screen);
        screen.watched = &rows;
    }
    // Before the list, so that the list is destroyed while its parent still exists.
    Screen screen;
    CListView rows;
};

// Records the row count the list had when "delete" arrived.
class DeleteWatcher : public RecordingView
{
public:
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override
    {
        // Read at the moment the command arrives: this is what tells a row still present from one
        // already removed.
        if (name == "delete" && watched)
            rowsAtDelete = watched->getItemNum();
        return RecordingView::OnCommand(name, std::move(params), wparam, lparam);
    }
    CListView* watched = nullptr;
    unsigned rowsAtDelete = 0;
};

TEST_F(CListViewTest, SwipeDeleteTellsTheParentBeforeTheRowGoes)
{
    WatchedList<DeleteWatcher> own;
    DeleteWatcher& watcher = own.screen;
    CListView& rows = own.rows;
    for (int row = 0; row < 3; ++row)
        rows.addItem(StringData("Row ") + row, "", 0, dataOf(100 + row), 0, 0, "");
    rows.reload();

    ASSERT_TRUE(TestDriver::swipeDeleteRow(*rows.getTableView(), 1));
    ASSERT_EQ(watcher.commands.size(), 1u);
    EXPECT_EQ(watcher.commands[0], (ReceivedCommand{"delete", {}, 1, 101}));
    // All three rows are still there while the parent is being told, so row number 1 and its data
    // are valid inside the handler. The row goes when the handler returns.
    EXPECT_EQ(watcher.rowsAtDelete, 3u);
    EXPECT_EQ(rows.getItemNum(), 2u);
    EXPECT_EQ(rows.getTableView()->numberOfRows(), 2u);
    // The rows below the deleted one move up by one: what was row 2 now answers as row 1.
    EXPECT_EQ(rows.getItemTitle(1), "Row 2");

    rows.setEditType(0);
    rows.reload();
    EXPECT_FALSE(TestDriver::swipeDeleteRow(*rows.getTableView(), 0)) << "edit type 0 offers no deletion";
    EXPECT_EQ(rows.getItemNum(), 2u);
}

// Owns a list and destroys it when the list reports a deleted row, as a
// screen that closes on its last row would.
class ListOwner : public RecordingView
{
public:
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override
    {
        // The list is destroyed while its own deletion code is still on the call stack. What
        // follows uses the owner alone.
        if (name == "delete")
            owned.reset();
        return RecordingView::OnCommand(name, std::move(params), wparam, lparam);
    }
    std::unique_ptr<CListView> owned;
};

TEST_F(CListViewTest, AParentMayDestroyTheListOnItsDeleteCommand)
{
    ListOwner owner;
    owner.create({0, 0, 320, 480}, nullptr);
    owner.owned = std::make_unique<CListView>();
    owner.owned->create({0, 0, 320, 400}, &owner);
    for (int row = 0; row < 2; ++row)
        owner.owned->addItem(StringData("Row ") + row, "", 0, dataOf(100 + row), 0, 0, "");
    owner.owned->reload();
    // Holds the table, so that the swipe has a living object to finish on after the list is gone.
    const toolkit::Ref<PListView> table(owner.owned->getTableView());

    // AddressSanitizer fails the test if the swipe touches the gone list.
    ASSERT_TRUE(TestDriver::swipeDeleteRow(*table, 0));
    EXPECT_EQ(owner.owned, nullptr);
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], (ReceivedCommand{"delete", {}, 0, 100}));
    EXPECT_EQ(table->superview(), nullptr) << "the table went off screen with its list";
}

TEST_F(CListViewTest, EditingStyleFollowsTheRowThenTheList)
{
    struct Case {
        int rowType;
        int listType;
        toolkit::CellEditingStyle style;
    };
    using toolkit::CellEditingStyle;
    // A row type of 0 leaves the choice to the list, so 0 with 1 gives Delete. Any other row type
    // decides alone: 1 with 0 is still Delete, and 5 with 1 is None because 5 names no style.
    const Case cases[] = {
        {0, 1, CellEditingStyle::Delete}, {0, 2, CellEditingStyle::Insert}, {0, 0, CellEditingStyle::None},
        {0, 7, CellEditingStyle::None},   {1, 0, CellEditingStyle::Delete}, {2, 1, CellEditingStyle::Insert},
        {5, 1, CellEditingStyle::None},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.rowType << "/" << row.listType);
        list.deleteAllItem();
        list.addItem("", "", 0, nullptr, 0, row.rowType, "");
        list.setEditType(row.listType);
        list.reload();
        EXPECT_EQ(table().editingStyleForRow(table(), 0), row.style);
    }
    EXPECT_EQ(table().editingStyleForRow(table(), 9), CellEditingStyle::None) << "a row out of range";
}

TEST_F(CListViewTest, ACheckMarkSetOffScreenShowsWhenTheRowComesIntoView)
{
    addRows(4);
    ASSERT_EQ(cell(3), nullptr) << "row 3 is out of view";

    // There is no cell to change yet. The mark has to be kept in the item's style, from which the
    // cell is built later.
    list.setItemCheck(3, true);
    list.setItemCheck(0, true);
    list.setItemCheck(9, true); // out of range: nothing changes
    EXPECT_EQ(cell(0)->accessoryType(), CellAccessoryType::Checkmark);

    // Row 3 lies between 156 and 208 points, so scrolling by 100 brings it into the table's
    // 110-point window.
    ASSERT_TRUE(TestDriver::scroll(table(), {0, 100}));
    ASSERT_NE(cell(3), nullptr);
    EXPECT_EQ(cell(3)->accessoryType(), CellAccessoryType::Checkmark);

    list.setItemCheck(3, false);
    EXPECT_EQ(cell(3)->accessoryType(), CellAccessoryType::None);
    // The stored bit must go as well, or the mark would return with the next cell built for the
    // row.
    EXPECT_EQ(list.getListItem(3)->itemStyle & LIST_STYLE_CHECKMARK, 0);
}

TEST_F(CListViewTest, RowsThatMovedUpLinkOnlyToLiveCells)
{
    addRows(4);
    // Deleting row 0 moves every row up; the cells of the old numbering go
    // and the rows must point at the new ones.
    ASSERT_TRUE(TestDriver::swipeDeleteRow(table(), 0));
    for (unsigned row = 0; row < list.getItemNum(); ++row) {
        SCOPED_TRACE(row);
        // An item points at its cell without owning it, so the link has to follow whatever the
        // table does with its cells.
        EXPECT_EQ(list.getListItem(row)->itemCell, cell(row)) << "null off screen, the live cell on screen";
    }
    list.setItemCheck(0, true);
    EXPECT_EQ(cell(0)->accessoryType(), CellAccessoryType::Checkmark);
    // Row 0 ends at 52 points, so at offset 60 it is out of view and its cell is dropped.
    ASSERT_TRUE(TestDriver::scroll(table(), {0, 60}));
    list.setItemCheck(0, false); // its cell is gone: AddressSanitizer fails the test if the link is stale
}

TEST_F(CListViewTest, OwnerDrawnRowsAskTheParentToPaint)
{
    list.setItemHeight(50.7f);
    // The list reports whole points, cutting 50.7 to 50, while the table keeps the fraction. The
    // content view below takes the cut value.
    EXPECT_EQ(list.getItemHeight(), 50.0f);
    EXPECT_EQ(table().rowHeight(), 50.7f);
    list.addItem("", "", LIST_STYLE_OWNERDRAW, nullptr, 0, 0, "");
    list.addItem("", "", LIST_STYLE_OWNERDRAW, nullptr, 30, 0, "");
    list.reload();

    PListCellView* content = cell(0)->getSubView();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->frame().height(), 50.0f) << "content height 0 takes the list's item height";
    EXPECT_EQ(cell(1)->getSubView()->frame().height(), 30.0f);
    EXPECT_EQ(list.getListItem(0)->itemCell, nullptr) << "owner-drawn rows are not linked";

    parent.messages.clear();
    content->setNeedsDisplay();
    content->displayIfNeeded();
    content->setNeedsDisplay();
    content->displayIfNeeded();
    const ReceivedMessage paint{WM_DRAWITEM, 0, msgParamOf(list.getListItem(0))};
    // One message for each redraw. It carries the item's address, from which the parent knows what
    // to paint.
    EXPECT_EQ(parent.messages, (std::vector<ReceivedMessage>{paint, paint}));
}

TEST_F(CListViewTest, SelfBuiltRowsHandTheirWrapperToTheParent)
{
    list.addItem("ignored", "", LIST_STYLE_SELFCREATE, nullptr, 0, 0, "");
    list.reload();

    // The reload alone asks the parent to fill the row, once, when the cell is built.
    ASSERT_EQ(parent.messages.size(), 1u);
    CView* wrapper = cell(0)->getView();
    EXPECT_EQ(parent.messages[0], (ReceivedMessage{WM_SELFCREATE, 0, msgParamOf(wrapper)}));
    EXPECT_TRUE(cell(0)->text().empty());
    // This link is what routes commands from inside the row: wrapper, then list, then parent.
    EXPECT_EQ(wrapper->getParent(), &list);

    // Whatever the parent builds in the wrapper shows in the row and sends
    // its commands through the list.
    CView label;
    label.create({0, 0, 100, 20}, wrapper);
    EXPECT_TRUE(label.getView()->isDescendantOf(*cell(0)));
    label.SendCommand("labelTapped", 3, 4);
    EXPECT_EQ(parent.commands, (std::vector<ReceivedCommand>{{"labelTapped", {}, 3, 4}}));
}

TEST_F(CListViewTest, RowControlsReportToTheListWithTheirRow)
{
    CButton* rowSwitch = rowControl(LIST_STYLE_SWITCH);
    ASSERT_NE(rowSwitch, nullptr);
    EXPECT_EQ(rowSwitch->getView()->frame().origin, (toolkit::Point{200, 10}));
    ASSERT_TRUE(TestDriver::toggleSwitch(*rowSwitch->getUISwitch()));
    // The switch's new state comes first and the row second. Both are 1 here; the reload test
    // further down has row 0 and tells them apart.
    EXPECT_EQ(parent.messages, (std::vector<ReceivedMessage>{{WM_SWITCHCHANGE, 1, 1}}));
    EXPECT_EQ(list.getListItem(1)->itemValue, 1);
    // This frees the old cell together with rowSwitch, so the switch is fetched anew on the next
    // line.
    list.reload();
    EXPECT_TRUE(dynamic_cast<CButton*>(cell(1)->getSubControl())->getUISwitch()->isOn()) << "a new cell shows the value";

    parent.messages.clear();
    CButton* button = rowControl(LIST_STYLE_BUTTON);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(TestDriver::releaseButtonInside(*button->getUIButton()));
    // For a button the first number is 0, as there is no state to report; the row is again the
    // second.
    EXPECT_EQ(parent.messages, (std::vector<ReceivedMessage>{{WM_BUTTONCLICK, 0, 1}}));
    EXPECT_EQ(list.getListItem(1)->itemValue, 0) << "a press leaves the row's value";

    EXPECT_TRUE(parent.commands.empty()) << "the controls' commands stop at the list";
}

// A screen that rebuilds its list's rows when a row's switch changes.
class ReloadingView : public RecordingView
{
public:
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override
    {
        // Reloads before recording, so that the cell which sent the message is already freed when
        // the base class runs.
        if (msg == WM_SWITCHCHANGE && watched)
            watched->reload();
        return RecordingView::OnMessage(msg, wparam, lparam);
    }
    CListView* watched = nullptr;
};

TEST_F(CListViewTest, AParentMayReloadTheListFromARowControlsMessage)
{
    WatchedList<ReloadingView> own;
    ReloadingView& screen = own.screen;
    CListView& rows = own.rows;
    rows.addItem("x", "", LIST_STYLE_SWITCH, nullptr, 0, 0, "");
    rows.reload();
    auto* oldCell = dynamic_cast<PListCell*>(rows.getTableView()->cellForRow(0));
    auto* rowSwitch = dynamic_cast<CButton*>(oldCell->getSubControl());

    // The reload frees the switch's cell while the switch's handler runs.
    ASSERT_TRUE(TestDriver::toggleSwitch(*rowSwitch->getUISwitch()));
    // The old cell and switch pointers are dangling from here on; the rest goes through the table
    // again.
    EXPECT_EQ(screen.messages, (std::vector<ReceivedMessage>{{WM_SWITCHCHANGE, 1, 0}}));
    auto* newCell = dynamic_cast<PListCell*>(rows.getTableView()->cellForRow(0));
    ASSERT_NE(newCell, nullptr);
    // The new cell was built inside the message, so the list must have stored the switch's value
    // before it told the parent. Told first, the parent would have rebuilt the row with the switch
    // off.
    EXPECT_TRUE(dynamic_cast<CButton*>(newCell->getSubControl())->getUISwitch()->isOn());
}

TEST_F(CListViewTest, ARowKeepsEveryControlItCarries)
{
    list.addItem("all", "", LIST_STYLE_SWITCH | LIST_STYLE_BUTTON | LIST_STYLE_SWATCH, nullptr, 0, 0, "");
    // Set before the reload: the colour is kept with the item and applied when the swatch is
    // built.
    list.setItemSwatchColor(0, 0, 0.5f, 1, 1);
    list.setItemSwatchColor(7, 1, 1, 1, 1); // out of range: nothing
    list.reload();

    // With several controls on a row this gives the one built last, here the swatch.
    CView* swatch = cell(0)->getSubControl();
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->getView()->frame(), toolkit::Rect(200, 8, 80, 30));
    EXPECT_EQ(swatch->getView()->backgroundColor(), toolkit::Color::rgba(0, 0.5f, 1, 1));

    // The switch and the button built before the swatch stay on the row
    // (and are freed with the cell: LeakSanitizer fails the test otherwise).
    toolkit::View& content = cell(0)->contentView();
    ASSERT_EQ(content.subviews().size(), 3u);
    EXPECT_NE(dynamic_cast<toolkit::Switch*>(content.subviews()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<toolkit::Button*>(content.subviews()[1].get()), nullptr);
}

TEST_F(CListViewTest, RowControlMessagesArriveWithTheRowNumber)
{
    addRows(3);
    CView control;
    // Being a child of the row's wrapper is what ties the control to row 2.
    control.create({0, 0, 10, 10}, cell(2)->getView());

    // The last number goes in as the sender's address and comes out as its row, 2. A row message
    // without a sender is dropped, and a message of another kind passes with both numbers
    // unchanged.
    list.OnMessage(WM_ROWMSG9, 5, msgParamOf(&control));
    list.OnMessage(WM_ROWMSG8, 5, 0); // no sender: no row
    list.OnMessage(WM_PAINT, 6, 7);
    EXPECT_EQ(parent.messages, (std::vector<ReceivedMessage>{{WM_ROWMSG9, 5, 2}, {WM_PAINT, 6, 7}}));

    list.OnCommand("other", {"p"}, 1, 2);
    EXPECT_EQ(parent.commands, (std::vector<ReceivedCommand>{{"other", {"p"}, 1, 2}}));
}

TEST_F(CListViewTest, CellsThatOutliveTheListReportToNoOne)
{
    // These references keep the table and one content view alive past the list's scope, as a
    // toolkit still holding them would.
    toolkit::Ref<PListView> keptTable;
    toolkit::Ref<PListCellView> keptContent;
    {
        CListView doomed;
        doomed.create({0, 0, 320, 400}, &parent);
        doomed.addItem("", "", LIST_STYLE_OWNERDRAW, nullptr, 20, 0, "");
        // Gives the reload at the end a cell with a control in it to tear down, besides the
        // owner-drawn one.
        doomed.addItem("x", "", LIST_STYLE_SWITCH, nullptr, 0, 0, "");
        doomed.reload();
        keptTable = toolkit::Ref<PListView>(doomed.getTableView());
        keptContent = toolkit::Ref<PListCellView>(
            dynamic_cast<PListCell*>(keptTable->cellForRow(0))->getSubView());
    }
    parent.messages.clear();
    keptContent->setNeedsDisplay();
    keptContent->displayIfNeeded();
    EXPECT_TRUE(parent.messages.empty());
    // The list clears the table's link to it when it is destroyed, and the table has to check for
    // null before asking it for rows.
    EXPECT_EQ(keptTable->getListView(), nullptr);
    keptTable->reloadData(); // drops the old cells: AddressSanitizer fails the test if one touches the list
    EXPECT_EQ(keptTable->numberOfRows(), 0u);
}

TEST_F(CListViewTest, TheListsBackgroundImageIsDrawnByTheTableAtTheTopOfTheRedrawnArea)
{
    LogCapture log;
    // With true the path is used as it stands; with false, as below, the name is looked up in the
    // skin directories.
    list.setBackImg(dataPath("missing.png").c_str(), true);
    EXPECT_TRUE(LogCapture::logged("Set back img " + dataPath("missing.png") + " err"));
    EXPECT_FALSE(table().hasBackImg());

    list.setBackImg("shared.png", false);
    ASSERT_TRUE(table().hasBackImg());
    table().setNeedsDisplay();
    table().displayIfNeeded();
    // Without this flag the test would pass on a display list that contains no image at all.
    bool drewImage = false;
    for (const toolkit::DrawCommand& command : table().displayList()) {
        if (const auto* image = std::get_if<toolkit::draw::DrawImage>(&command)) {
            EXPECT_EQ(image->rect.origin, (toolkit::Point{0, 0}));
            drewImage = true;
        }
    }
    EXPECT_TRUE(drewImage);
}

TEST_F(CListViewTest, TheSkinAndASkinChangeGiveTheTableItsBackgroundImage)
{
    list.setSkin("Default.ini");
    EXPECT_TRUE(table().hasBackImg());

    // A load that fails also drops the image shown before it, which sets up the state the skin
    // change has to repair.
    table().setImg(dataPath("missing.png").c_str(), true); // the image is lost
    ASSERT_FALSE(table().hasBackImg());
    list.ChangeSkin("ignored");
    EXPECT_TRUE(table().hasBackImg()) << "the skin's image is loaded again";
}

} // namespace

/*
 * Runs a table of twenty 52-point rows against a data source that records what it is asked and
 * told. The table asks for cells as rows come into view, and a delete travels from TestDriver to
 * commitEditingStyle, which changes the source and then the table. A count of live cells shows
 * that cells of rows out of view are released and that none outlives its table.
 */
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace toolkit;

namespace {
// Shared by the tests of this file, so each has to leave it at zero for the next; the fixture's
// destructor checks that.
int s_liveCells = 0;

class CountedCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // Only this constructor counts up. A cell made through an inherited one would still be counted
    // down when it goes, so cellForRow uses the default.
    CountedCell() { ++s_liveCells; }

protected:
    ~CountedCell() override { --s_liveCells; }
};

// A list of named rows that deletes the way the framework's list does:
// drop the row, delete it from the table, then reload.
class RowSource : public TableViewDataSource, public TableViewDelegate {
public:
    explicit RowSource(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back("row" + std::to_string(i));
    }
    std::size_t numberOfRows(TableView&) override { return rows.size(); }
    Ref<TableViewCell> cellForRow(TableView&, std::size_t row) override
    {
        requested.push_back(row);
        auto cell = makeRef<CountedCell>();
        cell->setText(rows[row]);
        return cell;
    }
    void commitEditingStyle(TableView& table, CellEditingStyle style, std::size_t row) override
    {
        committed.push_back(row);
        if (style != CellEditingStyle::Delete)
            return;
        // When the flag is off the source keeps its row, and the table is told to delete one that
        // numberOfRows still counts.
        if (dropRowOnDelete)
            rows.erase(rows.begin() + static_cast<long>(row));
        table.deleteRows({row});
        table.reloadData();
    }
    void didSelectRow(TableView&, std::size_t row) override { selected.push_back(row); }
    CellEditingStyle editingStyleForRow(TableView&, std::size_t) override { return editingStyle; }

    std::vector<std::string> rows;
    std::vector<std::size_t> requested;
    std::vector<std::size_t> committed;
    std::vector<std::size_t> selected;
    CellEditingStyle editingStyle = CellEditingStyle::Delete;
    bool dropRowOnDelete = true;
};
} // namespace

class TableViewTest : public ToolkitFixture {
protected:
    TableViewTest()
    {
        table->setRowHeight(52);
        table->setDataSource(&source);
        table->setDelegate(&source);
        table->reloadData();
    }
    // Members are destroyed only after this body, so the table is released by hand first;
    // otherwise its cells would still be counted.
    ~TableViewTest() override { table.reset(); EXPECT_EQ(s_liveCells, 0); }

    // Declared before the table so that it outlives it: the table calls it as data source and
    // delegate.
    RowSource source{20};
    Ref<TableView> table = makeRef<TableView>(Rect(0, 44, 320, 367));
};

TEST_F(TableViewTest, CellsAreBuiltForRowsComingIntoViewAndDroppedLeavingIt)
{
    // 367 points hold seven rows of 52 (364 points) and 3 points of an eighth, hence rows 0 to 7.
    EXPECT_EQ(source.requested, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(table->contentSize(), (Size{320, 20 * 52}));
    EXPECT_EQ(table->cellForRow(3)->frame(), Rect(0, 156, 320, 52));

    source.requested.clear();
    // The view now spans 100 to 467. Row 0 ended at 52 and is dropped, row 1 still shows its last
    // 4 points, and row 8, starting at 416, is the only new one.
    EXPECT_TRUE(TestDriver::scroll(*table, {0, 100}));
    EXPECT_EQ(source.requested, (std::vector<std::size_t>{8}));
    EXPECT_EQ(table->cellForRow(0), nullptr);
    EXPECT_EQ(s_liveCells, 8) << "the cell of the row scrolled away is gone";

    TestDriver::scroll(*table, {0, 5000});
    EXPECT_EQ(table->contentOffset().y, 20 * 52 - 367) << "the content comes to rest at its end";
}

TEST_F(TableViewTest, ReloadAsksForEveryVisibleCellAgain)
{
    source.requested.clear();
    source.rows.resize(2);
    table->reloadData();
    EXPECT_EQ(source.requested, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(table->numberOfRows(), 2u);
    EXPECT_EQ(s_liveCells, 2);
}

TEST_F(TableViewTest, SelectingARowHighlightsItAndTellsTheDelegate)
{
    // Row 15 starts at 780, far below the 367 points in view, so choosing it has to scroll first.
    EXPECT_TRUE(TestDriver::selectRow(*table, 15));
    EXPECT_EQ(source.selected, (std::vector<std::size_t>{15}));
    ASSERT_TRUE(table->cellForRow(15)) << "the row is scrolled into view";
    EXPECT_TRUE(table->cellForRow(15)->isSelected());
    table->deselectRow(15, Animated::Yes);
    EXPECT_FALSE(table->cellForRow(15)->isSelected());
    EXPECT_FALSE(TestDriver::selectRow(*table, 20));
}

TEST_F(TableViewTest, SwipeDeleteCommitsAndTheRowGoes)
{
    // The selected row moves from index 5 to 4 when row 2 goes, and the selection has to last
    // through the reloadData that commitEditingStyle ends with.
    table->selectRow(5);
    EXPECT_TRUE(TestDriver::swipeDeleteRow(*table, 2));
    EXPECT_EQ(source.committed, (std::vector<std::size_t>{2}));
    EXPECT_EQ(table->numberOfRows(), 19u);
    EXPECT_EQ(table->cellForRow(2)->text(), "row3");
    EXPECT_EQ(table->selectedRow(), 4u) << "the selection moves up with its row";

    source.editingStyle = CellEditingStyle::None;
    EXPECT_FALSE(TestDriver::swipeDeleteRow(*table, 2));
    EXPECT_EQ(source.committed.size(), 1u);
}

TEST_F(TableViewTest, DeleteTheDataSourceDoesNotAgreeWithReloads)
{
    // The source goes on reporting 20 rows after the delete, and the table must end up with the
    // source's count rather than its own 19.
    source.dropRowOnDelete = false;
    EXPECT_TRUE(TestDriver::swipeDeleteRow(*table, 0));
    EXPECT_EQ(table->numberOfRows(), 20u);
    EXPECT_EQ(table->cellForRow(0)->text(), "row0");
}

TEST_F(TableViewTest, OtherSubviewsScrollWithTheContentAboveTheCells)
{
    auto window = makeRef<View>(Rect(0, 0, 320, 480));
    window->addSubview(*table);
    auto overlay = makeRef<View>(Rect(100, 3 * 52, 50, 52));
    table->addSubview(*overlay);
    const float before = overlay->convertToWindow({0, 0}).y;
    // Two rows' height brings rows 8 and 9 into view, so new cells are added while the overlay is
    // there. In the window the overlay moves from 44 + 156 = 200 to 96.
    TestDriver::scroll(*table, {0, 104});
    EXPECT_EQ(overlay->convertToWindow({0, 0}).y, before - 104);
    EXPECT_EQ(table->subviews().back().get(), overlay.get()) << "new cells go below the overlay";
    table->removeFromSuperview();
}

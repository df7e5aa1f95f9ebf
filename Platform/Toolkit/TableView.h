// A scrolling list of rows in one section. The data source gives the row
// count and builds a cell each time a row comes into view; cells that
// scroll out of view are dropped, never reused. Subviews other than the
// cells scroll with the content.
#pragma once

#include "Platform/Toolkit/Animated.h"
#include "Platform/Toolkit/ScrollView.h"
#include "Platform/Toolkit/TableViewCell.h"

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

namespace toolkit {

class TableView;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class CellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class RowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5 };

class TableViewDataSource {
public:
    virtual std::size_t numberOfRows(TableView& table) = 0;
    // A new cell for `row`; the table holds it while the row is in view.
    virtual Ref<TableViewCell> cellForRow(TableView& table, std::size_t row) = 0;
    // The user confirmed an edit (a swipe-delete) of `row`.
    virtual void commitEditingStyle(TableView& table, CellEditingStyle style, std::size_t row)
    {
        (void)table;
        (void)style;
        (void)row;
    }

protected:
    ~TableViewDataSource() = default;
};

class TableViewDelegate {
public:
    virtual void didSelectRow(TableView& table, std::size_t row)
    {
        (void)table;
        (void)row;
    }
    virtual CellEditingStyle editingStyleForRow(TableView& table, std::size_t row)
    {
        (void)table;
        (void)row;
        return CellEditingStyle::Delete;
    }

protected:
    ~TableViewDelegate() = default;
};

class TableView : public ScrollView {
public:
    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    const char* kindName() const override { return "TableView"; }
    void inspect(PropertyList& properties) const override;

    TableViewStyle style() const { return m_style; }
    float rowHeight() const { return m_rowHeight; }
    void setRowHeight(float height);

    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }

    // Asks the data source again for the row count and the cells in view.
    void reloadData();
    std::size_t numberOfRows() const { return m_rowCount; }
    // The cell showing `row`, or nullptr when the row is not in view.
    TableViewCell* cellForRow(std::size_t row) const;
    std::vector<std::size_t> visibleRows() const;
    Rect rectForRow(std::size_t row) const;
    void scrollToRow(std::size_t row, Animated animated = Animated::No);

    std::optional<std::size_t> selectedRow() const { return m_selectedRow; }
    void selectRow(std::size_t row, Animated animated = Animated::No);
    void deselectRow(std::size_t row, Animated animated = Animated::No);

    // Removes rows the data source has already dropped. When its count does
    // not agree afterwards the table reloads instead of showing stale rows.
    void deleteRows(std::vector<std::size_t> rows, RowAnimation animation = RowAnimation::Fade);

    // What a tap on `row` does: selects it and tells the delegate.
    bool userSelectRow(std::size_t row);
    // What a swipe-delete and its confirmation on `row` do; false when the
    // row does not offer deletion.
    bool userDeleteRow(std::size_t row);

protected:
    void contentOffsetChanged() override;
    void layoutSubviews() override;

private:
    void tileCells();
    void dropAllCells();
    void updateContentSize();

    TableViewStyle m_style;
    float m_rowHeight = 44;
    std::size_t m_rowCount = 0;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    std::map<std::size_t, Ref<TableViewCell>> m_visibleCells;
    std::optional<std::size_t> m_selectedRow;
};

} // namespace toolkit

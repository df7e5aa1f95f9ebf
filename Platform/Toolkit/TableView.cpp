/*
 * Keeps cells just for rows in view. Scrolling, layout, a reload, a new row height and a deletion
 * all lead to tileCells(), which drops the cells outside the visible range and asks the data
 * source for those missing. The row count is a cached copy, read in reloadData() and compared in
 * deleteRows(), so a change in the data must be followed by one of these calls. The selection is a
 * row number kept apart from the cells, so it outlasts a cell that scrolls away.
 */
#include "Platform/Toolkit/TableView.h"

#include "Platform/Toolkit/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace toolkit {

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), m_style(style)
{
    setBackgroundColor(Color::white(1));
}

void TableView::inspect(PropertyList& properties) const
{
    ScrollView::inspect(properties);
    properties.add("style", static_cast<int>(m_style));
    properties.add("rowHeight", m_rowHeight);
    properties.add("numberOfRows", m_rowCount);
    // Row numbers start at 0, so -1 is free to mean no selection.
    properties.add("selectedRow", m_selectedRow ? static_cast<std::int64_t>(*m_selectedRow) : std::int64_t{-1});
}

void TableView::setRowHeight(float height)
{
    // Zero and negative heights are refused because tileCells() divides by the row height.
    if (height <= 0 || !updateProperty(m_rowHeight, height, "rowHeight"))
        return;
    dropAllCells();
    updateContentSize();
    tileCells();
}

void TableView::reloadData()
{
    dropAllCells();
    m_rowCount = m_dataSource ? m_dataSource->numberOfRows(*this) : 0;
    // The selection survives a reload by number, not by content: with row 4 selected, a new count
    // of 5 keeps it and a count of 4 clears it.
    if (m_selectedRow && *m_selectedRow >= m_rowCount)
        m_selectedRow.reset();
    propertyChanged("numberOfRows");
    updateContentSize();
    // Fewer rows may leave the offset past the end of the content.
    setContentOffset(clampedOffset(contentOffset()));
    tileCells();
}

TableViewCell* TableView::cellForRow(std::size_t row) const
{
    auto it = m_visibleCells.find(row);
    return it == m_visibleCells.end() ? nullptr : it->second.get();
}

std::vector<std::size_t> TableView::visibleRows() const
{
    std::vector<std::size_t> rows;
    for (const auto& [row, cell] : m_visibleCells)
        rows.push_back(row);
    return rows;
}

Rect TableView::rectForRow(std::size_t row) const
{
    return {0, static_cast<float>(row) * m_rowHeight, bounds().width(), m_rowHeight};
}

void TableView::scrollToRow(std::size_t row, Animated animated)
{
    if (row >= m_rowCount)
        return;
    const Rect rect = rectForRow(row);
    Point offset = contentOffset();
    // Scrolls no further than needed, and not at all for a row fully in view. With rows 44 high
    // and a view 100 high at offset 0, row 3 spans 132 to 176, so the offset becomes 76.
    if (rect.y() < offset.y)
        offset.y = rect.y();
    else if (rect.maxY() > offset.y + bounds().height())
        offset.y = rect.maxY() - bounds().height();
    setContentOffset(clampedOffset(offset), animated);
}

void TableView::selectRow(std::size_t row, Animated animated)
{
    (void)animated;
    if (row >= m_rowCount)
        return;
    // The row selected before may have no cell now; tileCells() sets the state on each cell it
    // builds later.
    if (m_selectedRow)
        if (TableViewCell* previous = cellForRow(*m_selectedRow))
            previous->setSelected(false);
    m_selectedRow = row;
    if (TableViewCell* cell = cellForRow(row))
        cell->setSelected(true);
    propertyChanged("selectedRow");
}

void TableView::deselectRow(std::size_t row, Animated animated)
{
    (void)animated;
    // An empty optional differs from every row number, so this also covers having no selection.
    if (m_selectedRow != row)
        return;
    if (TableViewCell* cell = cellForRow(row))
        cell->setSelected(false);
    m_selectedRow.reset();
    propertyChanged("selectedRow");
}

void TableView::deleteRows(std::vector<std::size_t> rows, RowAnimation animation)
{
    (void)animation;
    // Going from the highest row down keeps the numbers still to be handled valid, and a duplicate
    // would delete a neighbour as well: {1, 3, 3} becomes {3, 1}.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (std::size_t row : rows) {
        if (row >= m_rowCount)
            continue;
        if (auto it = m_visibleCells.find(row); it != m_visibleCells.end()) {
            it->second->removeFromSuperview();
            m_visibleCells.erase(it);
        }
        // Later rows move up by one.
        std::map<std::size_t, Ref<TableViewCell>> moved;
        // Cells are renumbered, not rebuilt: once row 2 is gone, the cell of row 3 becomes row 2.
        // Map keys cannot be changed in place, hence the second map.
        for (auto& [visibleRow, cell] : m_visibleCells) {
            const std::size_t newRow = visibleRow > row ? visibleRow - 1 : visibleRow;
            cell->setFrame(rectForRow(newRow));
            moved.emplace(newRow, std::move(cell));
        }
        m_visibleCells = std::move(moved);
        if (m_selectedRow == row)
            m_selectedRow.reset();
        else if (m_selectedRow && *m_selectedRow > row)
            --*m_selectedRow;
        --m_rowCount;
    }
    const std::size_t reported = m_dataSource ? m_dataSource->numberOfRows(*this) : 0;
    if (reported != m_rowCount) {
        std::fprintf(stderr, "toolkit: table has %zu rows after deleting but its data source says %zu; reloading\n",
                     m_rowCount, reported);
        reloadData();
        return;
    }
    propertyChanged("numberOfRows");
    propertyChanged("selectedRow");
    updateContentSize();
    setContentOffset(clampedOffset(contentOffset()));
    tileCells();
}

bool TableView::userSelectRow(std::size_t row)
{
    if (row >= m_rowCount)
        return false;
    // The delegate may let go of the table during its call; this reference keeps it alive until
    // the method returns.
    Ref<TableView> keep(this);
    scrollToRow(row);
    selectRow(row);
    if (m_delegate)
        m_delegate->didSelectRow(*this, row);
    return true;
}

bool TableView::userDeleteRow(std::size_t row)
{
    if (row >= m_rowCount || !m_dataSource)
        return false;
    Ref<TableView> keep(this);
    const CellEditingStyle style = m_delegate ? m_delegate->editingStyleForRow(*this, row) : CellEditingStyle::Delete;
    if (style != CellEditingStyle::Delete)
        return false;
    // No row is removed here. The count and the cells change once the data source calls
    // deleteRows() or reloadData() on the table.
    m_dataSource->commitEditingStyle(*this, CellEditingStyle::Delete, row);
    return true;
}

void TableView::contentOffsetChanged()
{
    tileCells();
}

void TableView::layoutSubviews()
{
    // Row frames take their width from the bounds, so cells already in view must be placed again
    // after a resize.
    for (auto& [row, cell] : m_visibleCells)
        cell->setFrame(rectForRow(row));
    updateContentSize();
    tileCells();
}

void TableView::tileCells()
{
    const float top = contentOffset().y;
    const float bottom = top + bounds().height();
    std::size_t first = 0;
    std::size_t end = 0;
    // A bottom edge at or above 0 shows no rows, and converting a negative float to an unsigned
    // type would be undefined.
    if (m_rowCount > 0 && bottom > 0 && m_rowHeight > 0) {
        // The range is half open. At row height 44, offset 100 and a view 200 high, first is
        // floor(2.27) = 2 and end is ceil(6.82) = 7, giving rows 2 to 6.
        first = static_cast<std::size_t>(std::max(0.0f, std::floor(top / m_rowHeight)));
        end = std::min(m_rowCount, static_cast<std::size_t>(std::ceil(bottom / m_rowHeight)));
    }
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (it->first < first || it->first >= end) {
            it->second->removeFromSuperview();
            it = m_visibleCells.erase(it);
        } else {
            ++it;
        }
    }
    if (!m_dataSource)
        return;
    Ref<TableView> keep(this);
    // The data source may shrink the table while building a cell, so the count is tested again on
    // each pass.
    for (std::size_t row = first; row < end && row < m_rowCount; ++row) {
        if (m_visibleCells.count(row))
            continue;
        Ref<TableViewCell> cell = m_dataSource->cellForRow(*this, row);
        if (!cell) {
            std::fprintf(stderr, "toolkit: data source gave no cell for row %zu\n", row);
            continue;
        }
        cell->setFrame(rectForRow(row));
        cell->setSelected(m_selectedRow == row);
        // Below the table's other subviews, which lie over the rows.
        insertSubview(*cell, m_visibleCells.size());
        m_visibleCells.emplace(row, std::move(cell));
    }
}

void TableView::dropAllCells()
{
    // The map is emptied before the cells leave the view, so code run by a removal finds none of
    // them still listed.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto& [row, cell] : cells)
        cell->removeFromSuperview();
}

void TableView::updateContentSize()
{
    setContentSize({bounds().width(), static_cast<float>(m_rowCount) * m_rowHeight});
}

} // namespace toolkit

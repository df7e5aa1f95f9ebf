// A scrolling single-section list over the toolkit's table view. Rows are
// ListItem records kept in the list; the table asks its peer for them, and
// every user action on a row comes back to the list's parent as a command
// or a framework message carrying the row's caller data.
#ifndef IPHONELIB_OS2X_LISTVIEW_H
#define IPHONELIB_OS2X_LISTVIEW_H

#include "iPhoneLib/OS2X/ContentView.h"

#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/TableViewCell.h"

#include <cstddef>
#include <vector>

class PListCell;
class PListView;

// Bits of ListItem::itemStyle.
enum LISTITEM_STYLE {
    LIST_STYLE_DETAILBUTTON = 0x0002, // accessory: detail disclosure button
    LIST_STYLE_OWNERDRAW = 0x0008,    // the parent paints the row (WM_DRAWITEM)
    LIST_STYLE_SELFCREATE = 0x0010,   // the parent builds the row (WM_SELFCREATE)
    LIST_STYLE_CHECKMARK = 0x0020,    // accessory: check mark
    LIST_STYLE_SWITCH = 0x0080,       // a switch on the right
    LIST_STYLE_NOSELECT = 0x0100,     // no highlight; a tap posts nothing
    LIST_STYLE_SWATCH = 0x0800,       // a colour swatch on the right
    LIST_STYLE_DISCLOSURE = 0x2000,   // accessory: disclosure indicator
    LIST_STYLE_BUTTON = 0x4000,       // a push button on the right
};

// Editing styles of ListItem::itemEditType and CListView::m_nEditType.
enum LIST_EDIT_TYPE {
    LIST_EDIT_DEFAULT = 0, // a row's: use the list's edit type
    LIST_EDIT_DELETE = 1,
    LIST_EDIT_INSERT = 2,
};

// One row of a list: copying copies the strings, and keeps the data and
// cell links as they are.
struct ListItem {
    StringData itemTitle;
    StringData itemImg;
    StringData itemCmd;
    void* itemCmdParam = nullptr;
    int itemStyle = 0;
    int itemValue = 0;
    void* itemData = nullptr;
    PListCell* itemCell = nullptr;
    float swatchRed = 0;
    float swatchGreen = 0;
    float swatchBlue = 0;
    float swatchAlpha = 0;
    float contentHeight = 0;
    int itemEditType = LIST_EDIT_DEFAULT;
    StringData cellColor;
};

class CListView : public CContentView
{
public:
    CListView();
    ~CListView() override;

    // "switchchange" and "buttonclick" from a row's control become
    // WM_SWITCHCHANGE and WM_BUTTONCLICK; anything else goes to the parent.
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override;
    // Messages 8 to 10 from a row's control reach the parent with the row
    // number as second word; anything else goes to the parent unchanged.
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override;
    virtual float getItemHeight();
    // Shows or clears the check mark of a row, now or when its cell is built.
    virtual void setItemCheck(unsigned row, bool check);

    // Builds the table peer at rect and attaches it to parent (when given).
    // Does not call OnCreate. Returns true.
    bool create(TRECT rect, CView* parent);

    void addItem(const StringData& title, const StringData& img, int style, void* data, float contentHeight,
                 int editType, const StringData& cellColor);
    // A row that posts cmd, with cmdParam as first word, when tapped.
    void addCmdItem(const StringData& title, const StringData& cmd, void* cmdParam, const StringData& img,
                    int style, void* data, float contentHeight, int editType, const StringData& cellColor);
    // Rows added or removed are shown only after a reload.
    void reload();
    // Highlights a row as chosen without sending its command; a row out of
    // range (-1) clears the highlight.
    void selectItem(int row);
    void setItemHeight(float h);
    // Editing style of rows that do not choose one, for cells built later.
    void setEditType(int type) { m_nEditType = type; }
    int getEditType() const { return m_nEditType; }
    // Colour of a row's swatch (style bit LIST_STYLE_SWATCH), components
    // 0.0 to 1.0; used when the row's cell is next built. Out of range: nothing.
    void setItemSwatchColor(unsigned row, float red, float green, float blue, float alpha);

    unsigned getItemNum() const { return static_cast<unsigned>(m_listItemVec.size()); }
    // The row's fields; null or empty for a row out of range.
    void* getItemData(unsigned row) const;
    StringData getItemImg(unsigned row) const;
    StringData getItemTitle(unsigned row) const;
    // The row's text colour, or the list's default when the row has none.
    StringData getCellColor(int row) const;
    // The row record, or null out of range.
    const ListItem* getListItem(unsigned row) const;
    // Removes a row (later rows move up) or all rows; neither reloads.
    void deleteItem(unsigned row);
    void deleteAllItem();

    PListView* getTableView() const { return m_pTableView; }

protected:
    friend class PListView;
    friend class PListCell;

    ListItem* findItem(unsigned row);

    PListView* m_pTableView = nullptr; // also the view's native view, which owns it
    std::vector<ListItem> m_listItemVec;
    int m_nItemHeight = 0;
    int m_nEditType = LIST_EDIT_DELETE;
    StringData m_defCellColor = "0,0,0,1";
};

// The list's table: its own data source and delegate, one section.
class PListView : public toolkit::TableView,
                  public toolkit::TableViewDataSource,
                  public toolkit::TableViewDelegate,
                  public PPeer,
                  public PBackImgPeer
{
public:
    explicit PListView(toolkit::Rect frame);
    // The table's own questions, beside the data source answers of the
    // same names.
    using toolkit::TableView::cellForRow;
    using toolkit::TableView::numberOfRows;

    // The owning list. Setting none also detaches every cell the table
    // still holds, since cells may outlive the list.
    void setListView(CListView* list);
    CListView* getListView() const { return m_pListView; }
    void setView(CView* view) override;
    void setItemCheck(unsigned row, bool allowCheck);
    void setItemHeight(float height) { setRowHeight(height); }
    // Drawn at the top of each redrawn area, in place of the table's own
    // drawing.
    void setImg(const StringData& name, bool fullPath) override;
    bool hasBackImg() const { return m_backImg != nullptr; }

    std::size_t numberOfRows(toolkit::TableView& table) override;
    toolkit::Ref<toolkit::TableViewCell> cellForRow(toolkit::TableView& table, std::size_t row) override;
    void commitEditingStyle(toolkit::TableView& table, toolkit::CellEditingStyle style, std::size_t row) override;
    void didSelectRow(toolkit::TableView& table, std::size_t row) override;
    toolkit::CellEditingStyle editingStyleForRow(toolkit::TableView& table, std::size_t row) override;

protected:
    void draw(toolkit::GraphicsContext& context, toolkit::Rect rect) override;

private:
    // The parts of a titled row: image, text, row controls, text colour.
    void fillTitledCell(PListCell& cell, const ListItem& item, unsigned row);

    CListView* m_pListView = nullptr;
    toolkit::Ref<toolkit::Image> m_backImg;
};

#endif

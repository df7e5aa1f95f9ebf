#include "iPhoneLib/OS2X/ListView.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/ListCell.h"
#include "iPhoneLib/OS2X/Resource.h"

#include "Platform/Toolkit/GraphicsContext.h"

#include "SysLib/util/cpLog.h"

#include <cstdint>

namespace {

// The default row height of a list's table, in points.
constexpr float DEFAULT_ROW_HEIGHT = 52;
// Where the switch or button of a row sits, and the colour swatch.
constexpr TRECT ROW_CONTROL_RECT = {200, 10, 300, 50};
constexpr TRECT ROW_SWATCH_RECT = {200, 8, 280, 38};

// A command word carrying a row's data; a command's words are 32 bits, so
// an address wider than that arrives cut to its low 32 bits.
unsigned commandWord(void* data)
{
    // For example, 0x100002000 becomes 0x2000, while a small number stored as a pointer comes
    // through whole.
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data));
}

// A colour text "r,g,b,a" with components 0.0 to 1.0; false unless it has
// exactly four parts.
bool colorFromText(const StringData& text, toolkit::Color& color)
{
    StringData parts[4];
    // The colour is written only after the split succeeds, so on failure the caller's value is
    // unchanged. "0,0,0,1" gives opaque black.
    if (!splitFour(text, parts))
        return false;
    color = toolkit::Color::rgba(float(parts[0]), float(parts[1]), float(parts[2]), float(parts[3]));
    return true;
}

// A row's switch or button: its data is the row number, so that its
// command tells the list which row it belongs to.
std::unique_ptr<CButton> makeRowControl(PListCell& cell, const char* action, BUTTON_TYPE type, unsigned row)
{
    auto control = std::make_unique<CButton>();
    control->create("", action, ROW_CONTROL_RECT, cell.getView(), type);
    // The pointer holds the number itself, not an address. It is fixed when the cell is built, so
    // once rows have moved, the cells must be rebuilt before their controls name the right row.
    control->setData(reinterpret_cast<void*>(static_cast<std::uintptr_t>(row)));
    return control;
}

toolkit::CellEditingStyle editingStyleOf(int editType)
{
    switch (editType) {
    case LIST_EDIT_DELETE:
        return toolkit::CellEditingStyle::Delete;
    case LIST_EDIT_INSERT:
        return toolkit::CellEditingStyle::Insert;
    // LIST_EDIT_DEFAULT lands here too: a list whose own type is 0 gives no editing to the rows
    // that leave the choice to it.
    default:
        return toolkit::CellEditingStyle::None;
    }
}

// The accessory bits in the order in which they are applied: when several
// are set, the later one wins.
struct AccessoryBit {
    int style;
    toolkit::CellAccessoryType type;
};
// Style 0x2020 holds the disclosure and check mark bits and ends as a check mark, because that
// entry comes last. Reordering the table changes which one wins.
constexpr AccessoryBit ACCESSORY_BITS[] = {
    {LIST_STYLE_DETAILBUTTON, toolkit::CellAccessoryType::DetailDisclosureButton},
    {LIST_STYLE_DISCLOSURE, toolkit::CellAccessoryType::DisclosureIndicator},
    {LIST_STYLE_CHECKMARK, toolkit::CellAccessoryType::Checkmark},
};

} // namespace

CListView::CListView() = default;

CListView::~CListView()
{
    // Cells and the table may outlive this list; none may report to it.
    for (ListItem& item : m_listItemVec) {
        if (item.itemCell)
            item.itemCell->setListView(nullptr);
    }
    // The loop above reaches only cells linked to a record, which are those of titled rows. The
    // table detaches the owner-drawn and self-built cells it still shows.
    if (m_pTableView)
        m_pTableView->setListView(nullptr);
}

bool CListView::create(TRECT rect, CView* parent)
{
    auto table = toolkit::makeRef<PListView>(frameFromRect(rect));
    // The list is set before the table joins the parent, so a row request made from then on finds
    // its rows.
    table->setListView(this);
    m_pTableView = table.get();
    // This reference owns the table after the local one goes; m_pTableView is a plain pointer
    // beside it.
    m_pNativeView = table;
    if (parent)
        parent->addChildView(this);
    m_rect = rect;
    return true;
}

void CListView::addItem(const StringData& title, const StringData& img, int style, void* data, float contentHeight,
                        int editType, const StringData& cellColor)
{
    // With an empty command, a tap sends "select" and the row number.
    addCmdItem(title, "", nullptr, img, style, data, contentHeight, editType, cellColor);
}

void CListView::addCmdItem(const StringData& title, const StringData& cmd, void* cmdParam, const StringData& img,
                           int style, void* data, float contentHeight, int editType, const StringData& cellColor)
{
    ListItem item;
    item.itemTitle = title;
    item.itemImg = img;
    item.itemCmd = cmd;
    item.itemCmdParam = cmdParam;
    item.itemStyle = style;
    item.itemData = data;
    item.contentHeight = contentHeight;
    item.itemEditType = editType;
    item.cellColor = cellColor;
    // Adding may move the records in memory, so a pointer from findItem or getListItem must not be
    // kept across it. The data and cmdParam are held as bare addresses; the list never frees them.
    m_listItemVec.push_back(std::move(item));
}

void CListView::reload()
{
    if (m_pTableView)
        m_pTableView->reloadData();
}

void CListView::selectItem(int row)
{
    if (!m_pTableView)
        return;
    if (row >= 0 && static_cast<std::size_t>(row) < m_pTableView->numberOfRows()) {
        m_pTableView->selectRow(static_cast<std::size_t>(row));
        return;
    }
    if (const auto selected = m_pTableView->selectedRow())
        m_pTableView->deselectRow(*selected);
}

void CListView::setItemHeight(float h)
{
    if (m_pTableView)
        m_pTableView->setItemHeight(h);
    // The fraction is dropped here: 44.5 reads back from getItemHeight as 44.
    m_nItemHeight = static_cast<int>(h);
    reload();
}

float CListView::getItemHeight()
{
    return static_cast<float>(m_nItemHeight);
}

void CListView::setItemCheck(unsigned row, bool check)
{
    if (m_pTableView)
        m_pTableView->setItemCheck(row, check);
}

void CListView::setItemSwatchColor(unsigned row, float red, float green, float blue, float alpha)
{
    if (ListItem* item = findItem(row)) {
        item->swatchRed = red;
        item->swatchGreen = green;
        item->swatchBlue = blue;
        item->swatchAlpha = alpha;
    }
}

ListItem* CListView::findItem(unsigned row)
{
    return row < m_listItemVec.size() ? &m_listItemVec[row] : nullptr;
}

const ListItem* CListView::getListItem(unsigned row) const
{
    return row < m_listItemVec.size() ? &m_listItemVec[row] : nullptr;
}

void* CListView::getItemData(unsigned row) const
{
    const ListItem* item = getListItem(row);
    return item ? item->itemData : nullptr;
}

StringData CListView::getItemImg(unsigned row) const
{
    const ListItem* item = getListItem(row);
    return item ? item->itemImg : StringData();
}

StringData CListView::getItemTitle(unsigned row) const
{
    const ListItem* item = getListItem(row);
    return item ? item->itemTitle : StringData();
}

StringData CListView::getCellColor(int row) const
{
    // The cast below would turn a negative row into a large unsigned number; it gets the same
    // empty answer as a row past the end.
    if (row < 0)
        return StringData();
    const ListItem* item = getListItem(static_cast<unsigned>(row));
    if (!item)
        return StringData();
    return item->cellColor.isEmpty() ? m_defCellColor : item->cellColor;
}

void CListView::deleteItem(unsigned row)
{
    // Cells already built keep their old row numbers, as do their controls, until a reload builds
    // new ones.
    if (row < m_listItemVec.size())
        m_listItemVec.erase(m_listItemVec.begin() + row);
}

void CListView::deleteAllItem()
{
    m_listItemVec.clear();
}

bool CListView::OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam, unsigned lparam)
{
    if (name == "switchchange") {
        // A row switch sends its new state first and its row second.
        if (ListItem* item = findItem(lparam)) {
            // The state is saved because cells are not reused: fillTitledCell sets the next switch
            // from it. It is stored before the message goes out, since the parent may change the
            // rows while handling it. Turning on the switch of row 3 gives the words 1 and 3.
            item->itemValue = static_cast<int>(wparam);
            OnMessage(WM_SWITCHCHANGE, wparam, lparam);
        }
        return true;
    }
    // Row 3 arrives as 3 and 0 and leaves as 0 and 3, so both control messages carry the row as
    // their second word.
    if (name == "buttonclick") {
        // A row button sends its data, the row, as the first word (and 0
        // second). A button has no state: the row's value is kept.
        if (findItem(wparam))
            OnMessage(WM_BUTTONCLICK, 0, wparam);
        return true;
    }
    if (m_pParent)
        m_pParent->OnCommand(name, std::move(params), wparam, lparam);
    return true;
}

bool CListView::OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam)
{
    if (!m_pParent)
        return true;
    if (msg == WM_ROWMSG8 || msg == WM_ROWMSG9 || msg == WM_ROWMSG10) {
        const auto* sender = reinterpret_cast<const CView*>(lparam);
        // The second word is the address of the sending control. A row's controls have their
        // cell's wrapper as parent, so comparing parents finds the current row even after rows
        // have moved. Without a sender or a match, nothing is sent.
        for (unsigned row = 0; row < m_listItemVec.size(); ++row) {
            const PListCell* cell = m_listItemVec[row].itemCell;
            if (cell && sender && sender->getParent() == cell->getView())
                m_pParent->OnMessage(msg, wparam, row);
        }
        return true;
    }
    m_pParent->OnMessage(msg, wparam, lparam);
    return true;
}

PListView::PListView(toolkit::Rect frame) : toolkit::TableView(frame, toolkit::TableViewStyle::Plain)
{
    setDataSource(this);
    setDelegate(this);
    setRowHeight(DEFAULT_ROW_HEIGHT);
}

void PListView::setListView(CListView* list)
{
    m_pListView = list;
    if (list)
        return;
    // This cellForRow, with one argument, asks the table for a cell it already has; the data
    // source's version would build a new one.
    for (std::size_t row : visibleRows()) {
        if (auto* cell = dynamic_cast<PListCell*>(cellForRow(row)))
            cell->setListView(nullptr);
    }
}

void PListView::setView(CView* view)
{
    // Null, or a view that is not a CListView, casts to null and so detaches the table.
    setListView(dynamic_cast<CListView*>(view));
}

void PListView::setImg(const StringData& name, bool fullPath)
{
    const StringData path = fullPath ? name : skinFilePath(name);
    // A failed load also drops the previous image, and draw then falls back to the table's own
    // drawing.
    m_backImg = toolkit::Image::fromFile(path.getData());
    if (!m_backImg)
        cpLog(7, "Set back img %s err", path.getData());
}

void PListView::draw(toolkit::GraphicsContext& context, toolkit::Rect rect)
{
    if (!m_backImg) {
        toolkit::TableView::draw(context, rect);
        return;
    }
    context.drawImage(*m_backImg, toolkit::Rect({0, rect.y()}, m_backImg->size()));
}

std::size_t PListView::numberOfRows(toolkit::TableView&)
{
    // A table that has outlived its list reports no rows.
    return m_pListView ? m_pListView->getItemNum() : 0;
}

toolkit::Ref<toolkit::TableViewCell> PListView::cellForRow(toolkit::TableView&, std::size_t index)
{
    const unsigned row = static_cast<unsigned>(index);
    auto cell = toolkit::makeRef<PListCell>(toolkit::Rect(0, 0, frame().width(), rowHeight()));
    // The row number and the list must be set before setOwnerDraw, which uses both to find the
    // height of the content.
    cell->setRowNumber(row);
    cell->setListView(m_pListView);
    ListItem* item = m_pListView ? m_pListView->findItem(row) : nullptr;
    if (!item)
        return cell;

    if (item->itemStyle & LIST_STYLE_NOSELECT)
        cell->setSelectionStyle(toolkit::CellSelectionStyle::None);
    // This comes before the early returns below, so owner-drawn and self-built rows get their
    // accessory too.
    for (const AccessoryBit& bit : ACCESSORY_BITS) {
        if (item->itemStyle & bit.style)
            cell->setAccessoryType(bit.type);
    }
    // Owner drawing wins when the self-create bit is set as well.
    if (item->itemStyle & LIST_STYLE_OWNERDRAW) {
        cell->setOwnerDraw(true);
        return cell;
    }
    if (item->itemStyle & LIST_STYLE_SELFCREATE) {
        cpLog(7, "ListView WM_SELFCREATE");
        // The parent gets the row and the address of the wrapper to build under. The record is not
        // used after this call, since the parent may change the rows while handling it.
        m_pListView->OnMessage(WM_SELFCREATE, row, msgParamOf(cell->getView()));
        return cell;
    }
    fillTitledCell(*cell, *item, row);
    // Only titled rows are linked. Row messages and check mark changes find the cell through this
    // link, and a newer cell for the same row replaces it; the older cell's destructor clears only
    // links that still point at itself.
    item->itemCell = cell.get();
    return cell;
}

void PListView::fillTitledCell(PListCell& cell, const ListItem& item, unsigned row)
{
    if (!item.itemImg.isEmpty()) {
        // An image that does not load is left out, and the row still gets its text.
        if (auto image = loadSkinImage(item.itemImg))
            cell.setImage(image);
    }
    cell.setText(localizedText(item.itemTitle));

    if (item.itemStyle & LIST_STYLE_SWITCH) {
        auto rowSwitch = makeRowControl(cell, "switchchange", BUTTON_SWITCH, row);
        rowSwitch->setCheck(item.itemValue != 0);
        cell.addSubControl(std::move(rowSwitch));
    }
    if (item.itemStyle & LIST_STYLE_BUTTON)
        cell.addSubControl(makeRowControl(cell, "buttonclick", BUTTON_PUSH, row));
    if (item.itemStyle & LIST_STYLE_SWATCH) {
        auto swatch = std::make_unique<CView>();
        swatch->create(ROW_SWATCH_RECT, cell.getView());
        swatch->SetBackColor(item.swatchRed, item.swatchGreen, item.swatchBlue, item.swatchAlpha);
        // The swatch is added last, so on a row that also has a switch or button, getSubControl
        // returns the swatch.
        cell.addSubControl(std::move(swatch));
    }

    toolkit::Color textColor;
    // A colour text without exactly four parts leaves the cell's text colour as it was.
    if (colorFromText(m_pListView->getCellColor(static_cast<int>(row)), textColor))
        cell.setTextColor(textColor);
}

void PListView::didSelectRow(toolkit::TableView&, std::size_t index)
{
    const unsigned row = static_cast<unsigned>(index);
    const ListItem* item = m_pListView ? m_pListView->getListItem(row) : nullptr;
    if (!item)
        return;
    if (item->itemStyle & LIST_STYLE_NOSELECT) {
        deselectRow(index, toolkit::Animated::Yes);
        return;
    }
    // Tapping row 4 without a command sends "select" with 4 and the row's data. With a command,
    // cmdParam takes the place of the row number, so the receiver must identify the row from the
    // two words the caller chose.
    if (item->itemCmd.isEmpty())
        m_pListView->SendCommand("select", row, commandWord(item->itemData));
    else
        m_pListView->SendCommand(item->itemCmd, commandWord(item->itemCmdParam), commandWord(item->itemData));
}

toolkit::CellEditingStyle PListView::editingStyleForRow(toolkit::TableView&, std::size_t index)
{
    const ListItem* item = m_pListView ? m_pListView->getListItem(static_cast<unsigned>(index)) : nullptr;
    if (!item)
        return toolkit::CellEditingStyle::None;
    // A row type of 0 takes the list's type, which is LIST_EDIT_DELETE until setEditType changes
    // it. So 0 on a row does not turn editing off.
    const int editType = item->itemEditType != LIST_EDIT_DEFAULT ? item->itemEditType : m_pListView->getEditType();
    return editingStyleOf(editType);
}

void PListView::commitEditingStyle(toolkit::TableView&, toolkit::CellEditingStyle style, std::size_t index)
{
    if (style != toolkit::CellEditingStyle::Delete || !m_pListView)
        return;
    const unsigned row = static_cast<unsigned>(index);
    // Sent while the record still exists, so that the receiver gets the row's data along with its
    // number.
    m_pListView->SendCommand("delete", row, commandWord(m_pListView->getItemData(row)));
    // The command's receiver may destroy the list, which detaches this
    // table (the toolkit keeps it alive to the end of the swipe): then
    // there is no row left to remove.
    if (!m_pListView)
        return;
    // The record goes before deleteRows so that numberOfRows already gives the new count when the
    // table asks. The reload then renews the row numbers: once row 2 is gone, the former row 3 is
    // row 2, but its cell and controls still say 3.
    m_pListView->deleteItem(row);
    deleteRows({index}, toolkit::RowAnimation::Fade);
    reloadData();
}

void PListView::setItemCheck(unsigned row, bool allowCheck)
{
    cpLog(7, "setItemCheck");
    if (ListItem* item = m_pListView ? m_pListView->findItem(row) : nullptr) {
        if (allowCheck) {
            // The bit stays in the record for cells built later, while a linked cell is changed
            // below at once, without a reload.
            item->itemStyle |= LIST_STYLE_CHECKMARK;
        } else {
            item->itemStyle &= ~LIST_STYLE_CHECKMARK;
        }
        if (item->itemCell) {
            item->itemCell->setAccessoryType(allowCheck ? toolkit::CellAccessoryType::Checkmark
                                                        : toolkit::CellAccessoryType::None);
        }
    }
    cpLog(7, "setItemCheck after setChecked");
}

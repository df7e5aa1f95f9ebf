#include "iPhoneLib/OS2X/ListCell.h"

void PListCellView::draw(toolkit::GraphicsContext& context, toolkit::Rect rect)
{
    if (m_pListView) {
        const ListItem* item = m_pListView->getListItem(m_nIndex);
        m_pListView->OnMessage(WM_DRAWITEM, m_nIndex, msgParamOf(item));
    }
    toolkit::View::draw(context, rect);
}

PListCell::~PListCell()
{
    if (m_pSubView)
        m_pSubView->removeFromSuperview();
    dropControls();
    // Rows move up when one is deleted, so the row that points at this cell
    // is found by the link itself rather than by the row number.
    if (m_pListView) {
        for (ListItem& item : m_pListView->m_listItemVec) {
            if (item.itemCell == this)
                item.itemCell = nullptr;
        }
    }
}

void PListCell::setListView(CListView* list)
{
    m_pListView = list;
    if (m_pSubView)
        m_pSubView->setListView(list);
    if (list) {
        // The wrapper adopts the cell's content view rather than the cell:
        // an adopted view is held by its wrapper, and the cell holds the
        // wrapper, so adopting the cell itself would keep it alive for good.
        m_pControl = std::make_unique<CView>(&contentView(), list, false);
    } else {
        dropControls();
    }
}

void PListCell::setOwnerDraw(bool ownerDraw)
{
    m_bOwnerDraw = ownerDraw;
    if (!ownerDraw || m_pSubView)
        return;
    float height = 0;
    if (m_pListView) {
        const ListItem* item = m_pListView->getListItem(m_nIndex);
        height = item && item->contentHeight != 0 ? item->contentHeight : m_pListView->getItemHeight();
    }
    m_pSubView = toolkit::makeRef<PListCellView>(toolkit::Rect(frame().x(), frame().y(), frame().width(), height));
    m_pSubView->setBackgroundColor(toolkit::Color::clear());
    contentView().addSubview(*m_pSubView);
    m_pSubView->setListView(m_pListView);
    m_pSubView->setRowNumber(m_nIndex);
}

void PListCell::addSubControl(std::unique_ptr<CView> control)
{
    m_pSubControl = control.get();
    m_subControls.push_back(std::move(control));
}

void PListCell::dropControls()
{
    // The controls take the wrapper as their parent, so they go first.
    m_pSubControl = nullptr;
    m_subControls.clear();
    m_pControl.reset();
}

// The cells of a list view's rows: PListCell, built for each row request
// and never reused, and PListCellView, the content of an owner-drawn row.
#ifndef IPHONELIB_OS2X_LISTCELL_H
#define IPHONELIB_OS2X_LISTCELL_H

#include "iPhoneLib/OS2X/ListView.h"

#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/TableViewCell.h"
#include "Platform/Toolkit/View.h"

#include <memory>
#include <vector>

// The content of an owner-drawn row: each drawing asks the list's parent
// to paint the row.
class PListCellView : public toolkit::View
{
public:
    using toolkit::View::View;

    void setListView(CListView* list) { m_pListView = list; }
    void setRowNumber(unsigned row) { m_nIndex = row; }

protected:
    void draw(toolkit::GraphicsContext& context, toolkit::Rect rect) override;

private:
    CListView* m_pListView = nullptr;
    unsigned m_nIndex = 0;
};

// One row's cell, built for each request and never reused. Its wrapper
// view is the parent of the row's controls, so their commands reach the
// list; the cell owns the wrapper and the controls.
class PListCell : public toolkit::TableViewCell
{
public:
    using toolkit::TableViewCell::TableViewCell;
    ~PListCell() override;

    void setRowNumber(unsigned row) { m_nIndex = row; }
    unsigned getRowNumber() const { return m_nIndex; }
    // Ties the cell to its list and builds the wrapper; with none, the cell
    // forgets the list and drops the wrapper and the row's controls.
    void setListView(CListView* list);
    // The wrapper: the CView that row controls and self-built content take
    // as their parent.
    CView* getView() const { return m_pControl.get(); }
    // Adds the owner-drawn content view, as high as the row's content.
    void setOwnerDraw(bool ownerDraw);
    bool isOwnerDraw() const { return m_bOwnerDraw; }
    PListCellView* getSubView() const { return m_pSubView.get(); }
    // Keeps a control built on the row; the last one kept is the row's
    // control (m_pSubControl).
    void addSubControl(std::unique_ptr<CView> control);
    CView* getSubControl() const { return m_pSubControl; }

private:
    void dropControls();

    CListView* m_pListView = nullptr;
    unsigned m_nIndex = 0;
    bool m_bOwnerDraw = false;
    toolkit::Ref<PListCellView> m_pSubView;
    std::unique_ptr<CView> m_pControl;
    CView* m_pSubControl = nullptr;
    // Every control built on the row, m_pSubControl among them; a row may
    // carry a switch, a button and a swatch at once.
    std::vector<std::unique_ptr<CView>> m_subControls;
};

#endif

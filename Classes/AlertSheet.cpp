/*
 * Builds a native action sheet and ties it to a wrapper view. create has to come first, since
 * setAction and setMessage do nothing without a native sheet. A click reaches the native sheet,
 * which is its own delegate, and goes on to closeDialogAndPost; that call deletes the wrapper, so
 * a CAlertSheet must be allocated with new.
 */
#include "Classes/AlertSheet.h"

#include "Classes/AlertView.h"

namespace {

// No button of a two-button confirmation has this index, so neither is
// drawn in the destructive style.
constexpr int UNUSED_DESTRUCTIVE_INDEX = 2;

} // namespace

PAlertSheet::PAlertSheet(const StringData& title, const StringData& cancelTitle, const StringData& confirmTitle)
    : toolkit::ActionSheet(title.getData(), this, cancelTitle.getData(), confirmTitle.getData())
{
}

void PAlertSheet::setView(CView* view)
{
    // A view of another class gives null here, and deleting null after a click does nothing.
    m_pAlertSheet = dynamic_cast<CAlertSheet*>(view);
}

void PAlertSheet::actionSheetClickedButtonAtIndex(toolkit::ActionSheet& sheet, int index)
{
    closeDialogAndPost(sheet, index, action, m_pAlertSheet);
}

bool CAlertSheet::create(CView* parent, StringData title, StringData cancelTitle, StringData confirmTitle,
                         std::vector<StringData> buttons)
{
    m_pNativeSheet = toolkit::makeRef<PAlertSheet>(title, cancelTitle, confirmTitle);
    for (const StringData& button : buttons)
        m_pNativeSheet->addOtherButton(button.getData());
    // Index 0 is the confirm button, so with no extra buttons this gives 1, and with two it gives
    // 3.
    m_pNativeSheet->setCancelButtonIndex(static_cast<int>(buttons.size()) + 1);
    m_pNativeSheet->setAlertSheet(this);
    m_pNativeView = m_pNativeSheet;
    // Without a parent that has a native view the sheet is built but not shown, and create still
    // returns true.
    if (parent && parent->getView())
        m_pNativeSheet->showInView(*parent->getView());

    m_title = std::move(title);
    m_pNativeSheet->setTitle(m_title.getData());
    m_nStyle = 0;
    m_pNativeSheet->setSheetStyle(toolkit::ActionSheetStyle::Default);
    m_nDestructiveIndex = UNUSED_DESTRUCTIVE_INDEX;
    m_pNativeSheet->setDestructiveButtonIndex(m_nDestructiveIndex);
    m_nCancelIndex = m_pNativeSheet->cancelButtonIndex();
    m_nFirstOtherIndex = m_pNativeSheet->firstOtherButtonIndex();
    return true;
}

void CAlertSheet::setAction(const StringData& action)
{
    if (m_pNativeSheet)
        m_pNativeSheet->setAction(action);
}

void CAlertSheet::setMessage(const StringData& message)
{
    if (m_pNativeSheet)
        m_pNativeSheet->setMessage(message.getData());
}

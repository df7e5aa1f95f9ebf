#include "Classes/AlertView.h"

#include "iPhoneLib/OS2X/func.h"

#include <cstdint>

PAlertView::PAlertView(const StringData& title, const StringData& message)
    : toolkit::AlertView(title.getData(), message.getData(), this)
{
}

void PAlertView::setView(CView* view)
{
    m_pAlertView = dynamic_cast<CAlertView*>(view);
}

void PAlertView::alertViewClickedButtonAtIndex(toolkit::AlertView& alert, int index)
{
    closeDialogAndPost(alert, index, action, m_pAlertView);
}

bool CAlertView::create(StringData title, StringData message, std::vector<StringData> buttons)
{
    m_pNativeAlert = toolkit::makeRef<PAlertView>(title, message);
    for (const StringData& button : buttons)
        m_pNativeAlert->addButton(button.getData());
    m_pNativeAlert->setAlertView(this);
    m_pNativeView = m_pNativeAlert;
    m_pNativeAlert->show();
    m_title = std::move(title);
    m_message = std::move(message);
    return true;
}

void CAlertView::setAction(const StringData& action)
{
    if (m_pNativeAlert)
        m_pNativeAlert->setAction(action);
}

bool isDialogShown()
{
    return toolkit::ButtonDialog::modalDialog() != nullptr;
}

void closeDialogAndPost(toolkit::ButtonDialog& dialog, int index, const StringData& action, CView* wrapper)
{
    dialog.dismissWithClickedButtonIndex(index);
    if (index == 0) {
        // The dialog's address tells posted actions apart; no receiver reads it.
        const auto dialogId = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&dialog));
        PostCommandToApp(action, 0, dialogId, 0);
    }
    // The toolkit keeps the dialog alive until this callback has returned, so
    // the wrapper (and with it the dialog's last other holder) may go now.
    delete wrapper;
}

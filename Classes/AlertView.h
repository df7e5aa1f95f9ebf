// The notice dialog: a centred alert with a title, a message and a row of
// buttons. Its first button posts the dialog's action command through the
// run loop, so the command arrives after the dialog has closed; every other
// button only closes it. A closed dialog frees its own wrapper.
#ifndef CLASSES_ALERTVIEW_H
#define CLASSES_ALERTVIEW_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/Ref.h"

#include <vector>

class CAlertView;

class PAlertView : public toolkit::AlertView, public toolkit::AlertViewDelegate, public PPeer
{
public:
    PAlertView(const StringData& title, const StringData& message);

    void setView(CView* view) override;
    void setAlertView(CAlertView* alert) { m_pAlertView = alert; }
    void setAction(const StringData& text) { action = text; }

    void alertViewClickedButtonAtIndex(toolkit::AlertView& alert, int index) override;

private:
    CAlertView* m_pAlertView = nullptr;
    StringData action;
};

class CAlertView : public CView
{
public:
    // Shows the alert with one button per entry of buttons, in order.
    bool create(StringData title, StringData message, std::vector<StringData> buttons);
    void setAction(const StringData& action);

    PAlertView* getNativeAlert() const { return m_pNativeAlert.get(); }

private:
    toolkit::Ref<PAlertView> m_pNativeAlert;
    StringData m_title;
    StringData m_message;
};

// True while an alert or a sheet is on screen, taking the user's input.
bool isDialogShown();

// What pressing button `index` of a dialog does: closes it, posts `action`
// to the application when it is the first button, and frees the dialog's
// wrapper (nothing refers to it once the dialog is closed).
void closeDialogAndPost(toolkit::ButtonDialog& dialog, int index, const StringData& action, CView* wrapper);

#endif

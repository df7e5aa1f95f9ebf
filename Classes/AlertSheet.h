// The confirmation dialog: an action sheet rising from the bottom of a
// view, with the confirm button first and the cancel button after it. The
// confirm button posts the sheet's action command through the run loop;
// every other button only closes the sheet. A closed sheet frees its own
// wrapper.
#ifndef CLASSES_ALERTSHEET_H
#define CLASSES_ALERTSHEET_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/Ref.h"

#include <vector>

class CAlertSheet;

class PAlertSheet : public toolkit::ActionSheet, public toolkit::ActionSheetDelegate, public PPeer
{
public:
    PAlertSheet(const StringData& title, const StringData& cancelTitle, const StringData& confirmTitle);

    void setView(CView* view) override;
    void setAlertSheet(CAlertSheet* sheet) { m_pAlertSheet = sheet; }
    void setAction(const StringData& text) { action = text; }

    void actionSheetClickedButtonAtIndex(toolkit::ActionSheet& sheet, int index) override;

private:
    CAlertSheet* m_pAlertSheet = nullptr;
    StringData action;
};

class CAlertSheet : public CView
{
public:
    // Shows the sheet over the parent's native view; an empty cancel or
    // confirm text leaves that button out, buttons are added after them.
    bool create(CView* parent, StringData title, StringData cancelTitle, StringData confirmTitle,
                std::vector<StringData> buttons);
    void setAction(const StringData& action);
    // A line under the title naming what the sheet is about.
    void setMessage(const StringData& message);

    PAlertSheet* getNativeSheet() const { return m_pNativeSheet.get(); }

private:
    toolkit::Ref<PAlertSheet> m_pNativeSheet;
    StringData m_title;
    int m_nStyle = 0;
    int m_nCancelIndex = -1;
    int m_nDestructiveIndex = -1;
    int m_nFirstOtherIndex = -1;
};

#endif

// A sheet of buttons rising from the bottom of a view. Made with a cancel
// and a destructive title, the destructive button comes first (index 0) and
// the cancel button after it; buttons added later follow.
#pragma once

#include "Platform/Toolkit/ButtonDialog.h"

namespace toolkit {

class ActionSheet;

enum class ActionSheetStyle { Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

class ActionSheetDelegate {
public:
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) = 0;

protected:
    ~ActionSheetDelegate() = default;
};

class ActionSheet : public ButtonDialog {
public:
    // An empty cancel or destructive title leaves that button out.
    ActionSheet(std::string title, ActionSheetDelegate* delegate, const std::string& cancelTitle,
                const std::string& destructiveTitle);

    const char* kindName() const override { return "ActionSheet"; }
    void inspect(PropertyList& properties) const override;

    // A line under the title, e.g. what a confirmation is about; empty by default.
    const std::string& message() const { return m_message; }
    void setMessage(std::string message);

    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }

    // -1 when the sheet has no such button.
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index);
    // The first button added after construction, or -1.
    int firstOtherButtonIndex() const { return m_firstOtherIndex; }

    ActionSheetStyle sheetStyle() const { return m_style; }
    void setSheetStyle(ActionSheetStyle style);

    // Adds a further button; returns its index.
    int addOtherButton(std::string title);
    void showInView(View& view);

protected:
    void buttonClicked(int index) override;
    Rect frameIn(const View& host) const override;

private:
    std::string m_message;
    ActionSheetDelegate* m_delegate;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_firstOtherIndex = -1;
    ActionSheetStyle m_style = ActionSheetStyle::Default;
};

} // namespace toolkit

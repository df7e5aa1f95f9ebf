// A centred alert with a title, a message and buttons, shown in the key
// window.
#pragma once

#include "Platform/Toolkit/ButtonDialog.h"

namespace toolkit {

class AlertView;

class AlertViewDelegate {
public:
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) = 0;

protected:
    ~AlertViewDelegate() = default;
};

class AlertView : public ButtonDialog {
public:
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate = nullptr)
        : ButtonDialog(std::move(title)), m_message(std::move(message)), m_delegate(delegate) {}

    const char* kindName() const override { return "AlertView"; }
    void inspect(PropertyList& properties) const override;

    const std::string& message() const { return m_message; }
    void setMessage(std::string message);
    AlertViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }

    // False when there is no key window to show it in.
    bool show();

protected:
    void buttonClicked(int index) override;
    Rect frameIn(const View& host) const override;

private:
    std::string m_message;
    AlertViewDelegate* m_delegate;
};

} // namespace toolkit

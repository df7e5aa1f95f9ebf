// What alerts and action sheets share: a title, a row of buttons numbered
// from 0 in the order added, being shown, and closing when a button is
// pressed (the subclass tells its delegate which one first). While shown,
// the view it is shown in holds it, so its creator may let it go, and it is
// modal: the user's input reaches only the dialog shown last.
#pragma once

#include "Platform/Toolkit/Animated.h"
#include "Platform/Toolkit/View.h"

#include <string>
#include <vector>

namespace toolkit {

class ButtonDialog : public View {
public:
    const char* kindName() const override { return "ButtonDialog"; }
    void inspect(PropertyList& properties) const override;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);

    // Returns the new button's index.
    int addButton(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    // The title, or empty for a button that does not exist.
    std::string buttonTitle(int index) const;

    bool isVisible() const { return superview() != nullptr; }
    // Closes the dialog as if `index` had been pressed, without telling the delegate.
    void dismissWithClickedButtonIndex(int index, Animated animated = Animated::Yes);
    // The button that closed the dialog last, or -1.
    int dismissedButtonIndex() const { return m_dismissedIndex; }

    // What a press of button `index` does; false when the dialog is not
    // shown, has no such button, or was already answered while shown this
    // time (a press that arrives while the first is being handled).
    bool userPressButton(int index);

    // The dialog shown last that is still shown on the key window, or
    // nullptr: while there is one, it alone takes the user's input.
    static ButtonDialog* modalDialog();

protected:
    explicit ButtonDialog(std::string title) : m_title(std::move(title)) {}
    ~ButtonDialog() override;
    // Presents the dialog inside `host`, laid out by the subclass.
    void presentIn(View& host);
    virtual void buttonClicked(int index) = 0;
    virtual Rect frameIn(const View& host) const = 0;

private:
    std::string m_title;
    std::vector<std::string> m_buttons;
    int m_dismissedIndex = -1;
    bool m_answered = false;
};

} // namespace toolkit

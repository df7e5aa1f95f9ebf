/*
 * Keeps a list of the dialogs being shown next to the view tree: presentIn puts a dialog in both,
 * and dismissal takes it out of both. modalDialog searches that list from the newest end for the
 * dialog that holds the user's input. A press goes through userPressButton, which calls the
 * subclass's buttonClicked and then dismisses with the same index.
 */
#include "Platform/Toolkit/ButtonDialog.h"

#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/Window.h"

#include <algorithm>
#include <vector>

namespace toolkit {

namespace {
// The dialogs presented and not yet closed or destroyed, oldest first.
std::vector<ButtonDialog*>& presentedDialogs()
{
    static std::vector<ButtonDialog*> dialogs;
    return dialogs;
}
} // namespace

ButtonDialog::~ButtonDialog()
{
    // The list holds raw pointers, so a dialog destroyed without being dismissed must take itself
    // out.
    std::erase(presentedDialogs(), this);
}

ButtonDialog* ButtonDialog::modalDialog()
{
    const Window* window = Window::keyWindow();
    if (!window)
        return nullptr;
    // A dialog whose host left the window can no longer be seen or answered,
    // so it does not hold the rest of the screen.
    auto& dialogs = presentedDialogs();
    auto shown = std::find_if(dialogs.rbegin(), dialogs.rend(), [window](const ButtonDialog* dialog) {
        return dialog->isVisible() && dialog->isDescendantOf(*window);
    });
    return shown == dialogs.rend() ? nullptr : *shown;
}

void ButtonDialog::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("title", m_title);
    properties.add("buttonTitles", m_buttons);
    properties.add("visible", isVisible());
}

void ButtonDialog::setTitle(std::string title)
{
    updateProperty(m_title, std::move(title), "title");
}

int ButtonDialog::addButton(std::string title)
{
    m_buttons.push_back(std::move(title));
    propertyChanged("buttonTitles");
    return numberOfButtons() - 1;
}

std::string ButtonDialog::buttonTitle(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttons[static_cast<std::size_t>(index)];
}

void ButtonDialog::presentIn(View& host)
{
    setFrame(frameIn(host));
    host.addSubview(*this);
    m_answered = false;
    // Presenting a listed dialog again moves it to the newest end instead of listing it twice.
    std::erase(presentedDialogs(), this);
    presentedDialogs().push_back(this);
    propertyChanged("visible");
}

void ButtonDialog::dismissWithClickedButtonIndex(int index, Animated animated)
{
    (void)animated;
    if (!isVisible())
        return;
    m_dismissedIndex = index;
    std::erase(presentedDialogs(), this);
    // Leaving the host may drop the last reference, and propertyChanged still needs the object.
    Ref<ButtonDialog> keep(this);
    removeFromSuperview();
    propertyChanged("visible");
}

bool ButtonDialog::userPressButton(int index)
{
    if (!isVisible() || m_answered || index < 0 || index >= numberOfButtons())
        return false;
    m_answered = true;
    Ref<ButtonDialog> keep(this);
    buttonClicked(index);
    // Does nothing when buttonClicked has already dismissed the dialog; the index recorded then
    // stays.
    dismissWithClickedButtonIndex(index);
    return true;
}

} // namespace toolkit

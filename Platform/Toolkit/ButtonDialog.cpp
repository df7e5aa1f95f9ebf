#include "Platform/Toolkit/ButtonDialog.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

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
    propertyChanged("visible");
}

void ButtonDialog::dismissWithClickedButtonIndex(int index, Animated animated)
{
    (void)animated;
    if (!isVisible())
        return;
    m_dismissedIndex = index;
    Ref<ButtonDialog> keep(this);
    removeFromSuperview();
    propertyChanged("visible");
}

bool ButtonDialog::userPressButton(int index)
{
    if (!isVisible() || index < 0 || index >= numberOfButtons())
        return false;
    Ref<ButtonDialog> keep(this);
    buttonClicked(index);
    dismissWithClickedButtonIndex(index);
    return true;
}

} // namespace toolkit

/*
 * Lays out a sheet of buttons along the bottom edge of its host view, building on ButtonDialog for
 * the buttons and the presenting. It keeps the indexes of the buttons with a special role and
 * reports a click to the delegate by index.
 */
#include "Platform/Toolkit/ActionSheet.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

namespace {
// Each button takes a 52-point row under a 40-point title and, when there
// is one, a 24-point message.
constexpr float kTitleHeight = 40;
constexpr float kMessageHeight = 24;
constexpr float kButtonRowHeight = 52;
} // namespace

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, const std::string& cancelTitle,
                         const std::string& destructiveTitle)
    : ButtonDialog(std::move(title)), m_delegate(delegate)
{
    // The destructive button is added before the cancel button. An empty title adds no button and
    // leaves its index at the default.
    if (!destructiveTitle.empty())
        m_destructiveIndex = addButton(destructiveTitle);
    if (!cancelTitle.empty())
        m_cancelIndex = addButton(cancelTitle);
}

void ActionSheet::inspect(PropertyList& properties) const
{
    ButtonDialog::inspect(properties);
    properties.add("message", m_message);
    properties.add("cancelButtonIndex", m_cancelIndex);
    properties.add("destructiveButtonIndex", m_destructiveIndex);
    properties.add("sheetStyle", static_cast<int>(m_style));
}

void ActionSheet::setMessage(std::string message)
{
    updateProperty(m_message, std::move(message), "message");
    // Gaining or losing a message changes the height by 24 points, so a sheet on show is placed
    // again.
    if (isVisible())
        setFrame(frameIn(*superview()));
}

void ActionSheet::setCancelButtonIndex(int index)
{
    // An index with no button is stored as -1: with three buttons, 3 becomes -1.
    updateProperty(m_cancelIndex, index >= 0 && index < numberOfButtons() ? index : -1, "cancelButtonIndex");
}

void ActionSheet::setDestructiveButtonIndex(int index)
{
    // An index with no button is kept: no button is then drawn as destructive.
    updateProperty(m_destructiveIndex, index, "destructiveButtonIndex");
}

void ActionSheet::setSheetStyle(ActionSheetStyle style)
{
    updateProperty(m_style, style, "sheetStyle");
}

int ActionSheet::addOtherButton(std::string title)
{
    const int index = addButton(std::move(title));
    // Only the first button added here is remembered; later ones leave the index alone.
    if (m_firstOtherIndex < 0)
        m_firstOtherIndex = index;
    return index;
}

void ActionSheet::showInView(View& view)
{
    presentIn(view);
}

void ActionSheet::buttonClicked(int index)
{
    if (m_delegate)
        m_delegate->actionSheetClickedButtonAtIndex(*this, index);
}

Rect ActionSheet::frameIn(const View& host) const
{
    const float messageHeight = m_message.empty() ? 0 : kMessageHeight;
    const float height = kTitleHeight + messageHeight + kButtonRowHeight * static_cast<float>(numberOfButtons());
    const Rect bounds = host.bounds();
    // Two buttons and a message need 40 + 24 + 104 = 168 points, so in a host 480 high starting at
    // 0 the top is at 312.
    return {bounds.x(), bounds.y() + bounds.height() - height, bounds.width(), height};
}

} // namespace toolkit

/*
 * Presents a button dialog in the middle of the key window and passes clicks on to an optional
 * delegate. show() picks the window and hands it to presentIn(), while frameIn() sizes the alert
 * from the number of buttons it has when asked.
 */
#include "Platform/Toolkit/AlertView.h"

#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/Window.h"

#include <cstdio>

namespace toolkit {

namespace {
// An alert is 284 points wide; its height grows with its button rows.
constexpr float kAlertWidth = 284;
constexpr float kAlertBaseHeight = 120;
constexpr float kButtonRowHeight = 50;
} // namespace

void AlertView::inspect(PropertyList& properties) const
{
    ButtonDialog::inspect(properties);
    properties.add("message", m_message);
}

void AlertView::setMessage(std::string message)
{
    updateProperty(m_message, std::move(message), "message");
}

bool AlertView::show()
{
    // Without a key window the alert is not queued for later; the caller has to call show() again.
    Window* window = Window::keyWindow();
    if (!window) {
        std::fprintf(stderr, "toolkit: alert \"%s\" not shown: no key window\n", title().c_str());
        return false;
    }
    presentIn(*window);
    return true;
}

void AlertView::buttonClicked(int index)
{
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(*this, index);
}

Rect AlertView::frameIn(const View& host) const
{
    // Two buttons share a row; more stand one per row.
    const int rows = numberOfButtons() <= 2 ? 1 : numberOfButtons();
    // Up to two buttons give 120 + 50 = 170 points, three give 120 + 150 = 270.
    const float height = kAlertBaseHeight + kButtonRowHeight * static_cast<float>(rows);
    const Rect bounds = host.bounds();
    return {(bounds.width() - kAlertWidth) / 2, (bounds.height() - height) / 2, kAlertWidth, height};
}

} // namespace toolkit

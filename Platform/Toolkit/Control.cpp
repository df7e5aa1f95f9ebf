/*
 * Turns touches into highlighting and control events, and reduces three flags to one state. A
 * touch highlights the control and sends TouchDown, moving follows the finger in and out of the
 * bounds, and lifting it clears the highlight before touchUpInside, which a subclass may override,
 * sends its event. Events reach the targets through sendActions.
 */
#include "Platform/Toolkit/Control.h"

#include "Platform/Toolkit/PropertyList.h"

#include <algorithm>

namespace toolkit {

void Control::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("enabled", m_enabled);
    properties.add("highlighted", m_highlighted);
    properties.add("selected", m_selected);
}

void Control::setEnabled(bool enabled)
{
    updateProperty(m_enabled, enabled, "enabled");
}

void Control::setHighlighted(bool highlighted)
{
    updateProperty(m_highlighted, highlighted, "highlighted");
}

void Control::setSelected(bool selected)
{
    updateProperty(m_selected, selected, "selected");
}

ControlState Control::state() const
{
    // The order settles overlapping flags: a disabled control that is also selected reports
    // Disabled, and a selected one under the finger reports Highlighted.
    if (!m_enabled)
        return ControlState::Disabled;
    if (m_highlighted)
        return ControlState::Highlighted;
    if (m_selected)
        return ControlState::Selected;
    return ControlState::Normal;
}

void Control::addTarget(ControlTarget* target, ControlEvent event)
{
    auto same = [&](const Registration& r) { return r.target == target && r.event == event; };
    // Null is refused here, so sendActions can call its targets unchecked.
    if (target && std::none_of(m_targets.begin(), m_targets.end(), same))
        m_targets.push_back({target, event});
}

void Control::removeTarget(ControlTarget* target, ControlEvent event)
{
    std::erase_if(m_targets, [&](const Registration& r) { return r.target == target && r.event == event; });
}

void Control::sendActions(ControlEvent event)
{
    // A target may remove targets, or release this control, while called.
    Ref<Control> keep(this);
    // Walking a copy keeps the loop valid when a target changes m_targets. A target added
    // meanwhile waits for the next event, and one removed is skipped by the check below.
    const std::vector<Registration> targets = m_targets;
    for (const Registration& registration : targets) {
        const bool stillRegistered = std::any_of(m_targets.begin(), m_targets.end(), [&](const Registration& r) {
            return r.target == registration.target && r.event == registration.event;
        });
        if (registration.event == event && stillRegistered)
            registration.target->controlEvent(*this, event);
    }
}

void Control::touchBegan(const Touch& touch)
{
    (void)touch;
    if (!m_enabled)
        return;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchMoved(const Touch& touch)
{
    if (m_enabled)
        setHighlighted(Rect({0, 0}, bounds().size).contains(touch.locationIn(*this)));
}

void Control::touchEnded(const Touch& touch)
{
    setHighlighted(false);
    // Judged by where the finger lifts, since the highlight is already cleared. A control disabled
    // during the touch sends nothing.
    if (m_enabled && Rect({0, 0}, bounds().size).contains(touch.locationIn(*this)))
        touchUpInside();
}

void Control::touchCancelled(const Touch& touch)
{
    (void)touch;
    setHighlighted(false);
}

void Control::touchUpInside()
{
    sendActions(ControlEvent::TouchUpInside);
}

} // namespace toolkit

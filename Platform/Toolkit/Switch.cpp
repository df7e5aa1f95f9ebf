/*
 * Holds the on state and flips it on a release inside, before either action is sent.
 */
#include "Platform/Toolkit/Switch.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

void Switch::inspect(PropertyList& properties) const
{
    Control::inspect(properties);
    properties.add("on", m_on);
}

void Switch::setOn(bool on)
{
    updateProperty(m_on, on, "on");
}

void Switch::touchUpInside()
{
    // Keeps the switch alive through both sends if a handler releases it.
    Ref<Switch> keep(this);
    setOn(!m_on);
    sendActions(ControlEvent::ValueChanged);
    sendActions(ControlEvent::TouchUpInside);
}

} // namespace toolkit

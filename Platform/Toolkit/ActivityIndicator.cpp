/*
 * Ties the view's visibility to two flags: starting shows it whatever the hide setting, and
 * stopping hides it only when it is to hide while stopped.
 */
#include "Platform/Toolkit/ActivityIndicator.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

ActivityIndicator::ActivityIndicator(Rect frame, ActivityIndicatorStyle style) : View(frame), m_style(style)
{
    setUserInteractionEnabled(false);
    // Matches the initial flags, stopped and hiding when stopped, so a new indicator stays unseen
    // until startAnimating().
    setHidden(true);
}

void ActivityIndicator::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("style", static_cast<int>(m_style));
    properties.add("animating", m_animating);
    properties.add("hidesWhenStopped", m_hidesWhenStopped);
}

void ActivityIndicator::startAnimating()
{
    updateProperty(m_animating, true, "animating");
    setHidden(false);
}

void ActivityIndicator::stopAnimating()
{
    updateProperty(m_animating, false, "animating");
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    updateProperty(m_hidesWhenStopped, hides, "hidesWhenStopped");
    // Worked out from both flags, so it also overrides a hidden state set directly on the view.
    setHidden(!m_animating && m_hidesWhenStopped);
}

} // namespace toolkit

/*
 * Turns the chosen style and settings into a Transition and puts it on the view's layer; nothing
 * reaches the layer before commit().
 */
#include "Platform/Toolkit/ViewAnimation.h"

#include "Platform/Toolkit/View.h"

namespace toolkit {

namespace {
TransitionType transitionFor(ViewTransitionStyle style)
{
    switch (style) {
    case ViewTransitionStyle::FlipFromLeft: return TransitionType::FlipFromLeft;
    case ViewTransitionStyle::FlipFromRight: return TransitionType::FlipFromRight;
    case ViewTransitionStyle::CurlUp: return TransitionType::CurlUp;
    case ViewTransitionStyle::CurlDown: return TransitionType::CurlDown;
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return TransitionType::FlipFromLeft;
}
} // namespace

void ViewAnimation::commit()
{
    Transition transition(transitionFor(m_style));
    transition.setDuration(m_duration);
    transition.setDelegate(m_delegate);
    transition.setTimingFunction(m_timing);
    // Every commit uses the same key, whatever the style.
    m_view.layer().addAnimation(transition, kKey);
}

} // namespace toolkit

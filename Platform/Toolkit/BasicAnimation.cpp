/*
 * Adds the key path and the two end values to the timing that the base class copies and describes,
 * so a clone carries the full setup.
 */
#include "Platform/Toolkit/BasicAnimation.h"

namespace toolkit {

Ref<Animation> BasicAnimation::clone() const
{
    auto copy = makeRef<BasicAnimation>(m_keyPath);
    copy->copyTimingFrom(*this);
    copy->m_from = m_from;
    copy->m_to = m_to;
    return copy;
}

AnimationInfo BasicAnimation::describe() const
{
    AnimationInfo info = Animation::describe();
    info.kind = "basic";
    info.keyPath = m_keyPath;
    info.fromValue = m_from;
    info.toValue = m_to;
    return info;
}

} // namespace toolkit

/*
 * Works out an animation's total running time and carries its timing settings into copies and
 * descriptions.
 */
#include "Platform/Toolkit/Animation.h"

#include <algorithm>

namespace toolkit {

double Animation::activeDuration() const
{
    // A repeat count below 1 counts as 1. With 0.25 seconds, 3 repetitions and reversal: 0.25 * 3
    // * 2 = 1.5 seconds.
    return m_duration * std::max(1.0f, m_repeatCount) * (m_autoreverses ? 2 : 1);
}

void Animation::copyTimingFrom(const Animation& other)
{
    // The start time and the orphaned flag stay behind, since they belong to one running copy.
    m_duration = other.m_duration;
    m_repeatCount = other.m_repeatCount;
    m_autoreverses = other.m_autoreverses;
    m_timing = other.m_timing;
    m_delegate = other.m_delegate;
}

AnimationInfo Animation::describe() const
{
    AnimationInfo info;
    info.timing = m_timing == TimingFunction::EaseInEaseOut ? "easeInEaseOut" : "linear";
    info.duration = m_duration;
    info.repeatCount = m_repeatCount;
    info.autoreverses = m_autoreverses;
    info.startTime = m_startTime;
    return info;
}

} // namespace toolkit

#include "iPhoneLib/OS2X/LoopTimer.h"

#include "Platform/Toolkit/Clock.h"

void CLoopTimer::start(float seconds, bool repeats, std::function<void()> task)
{
    stop();
    m_timer = toolkit::Timer::schedule(toolkit::seconds(seconds), repeats ? toolkit::Repeats::Yes : toolkit::Repeats::No,
                                       [task = std::move(task)](toolkit::Timer&) { task(); });
}

void CLoopTimer::stop()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = {};
}

/*
 * Moves the time forward only; an earlier or equal time is ignored.
 */
#include "Platform/Toolkit/TestClock.h"

namespace toolkit {

void TestClock::setNow(TimePoint time)
{
    if (time > m_now)
        m_now = time;
}

} // namespace toolkit

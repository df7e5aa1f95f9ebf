/*
 * Time only moves forward: a target not later than now changes nothing.
 */
#include "Platform/Toolkit/Testing/TestClock.h"

namespace toolkit {

void TestClock::advanceTo(TimePoint time)
{
    if (time > m_now)
        m_now = time;
}

} // namespace toolkit

/*
 * Converts between floating-point seconds and nanosecond time, and reads the steady clock.
 */
#include "Platform/Toolkit/Clock.h"

namespace toolkit {

Duration seconds(double value)
{
    // The cast truncates towards zero; 0.25 becomes 250,000,000 ns.
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}

double toSeconds(TimePoint time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

TimePoint SystemClock::now() const
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

} // namespace toolkit

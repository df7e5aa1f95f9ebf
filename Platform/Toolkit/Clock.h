// The time source of the run loop: the system's steady clock, or a test
// clock that only moves when a test moves it.
#pragma once

#include <chrono>

namespace toolkit {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// Seconds as the handheld's interfaces give them (floats), as a Duration.
Duration seconds(double value);
// A time point as seconds since the clock's epoch, for the display.
double toSeconds(TimePoint time);

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Blocks the calling thread for `duration`.
    virtual void sleepFor(Duration duration) = 0;
    // A manual clock does not move by itself; the run loop then fires timers
    // only when the clock is advanced.
    virtual bool isManual() const = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override;
    void sleepFor(Duration duration) override;
    bool isManual() const override { return false; }
};

} // namespace toolkit

// The time source of the run loop: the system's steady clock, or a manual
// clock that only moves when the run loop is told to move it.
#pragma once

#include <chrono>

namespace toolkit {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// Seconds as the handheld's interfaces give them (floats), as a Duration.
Duration seconds(double value);
// A time point as seconds since the clock's epoch, for the display.
double toSeconds(TimePoint time);

class ManualClock;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // This clock as a manual one, or nullptr for a clock that moves by
    // itself. The run loop fires timers on a manual clock only when it is
    // advanced.
    virtual ManualClock* manual() { return nullptr; }
};

class ManualClock : public Clock {
public:
    ManualClock* manual() final { return this; }
    // Moves the time to `time`; never backwards.
    virtual void advanceTo(TimePoint time) = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override;
};

} // namespace toolkit

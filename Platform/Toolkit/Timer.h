// A one-shot or repeating timer on the main run loop. The run loop holds a
// reference to a scheduled timer until it fires for the last time or is
// invalidated, so callers may drop theirs.
#pragma once

#include "Platform/Toolkit/Clock.h"
#include "Platform/Toolkit/Object.h"
#include "Platform/Toolkit/Ref.h"

#include <cstdint>
#include <functional>

namespace toolkit {

class RunLoop;

enum class Repeats { No, Yes };

class Timer : public Object {
public:
    using Callback = std::function<void(Timer&)>;

    // Schedules on the main run loop; the first firing is `interval` from now.
    static Ref<Timer> schedule(Duration interval, Repeats repeats, Callback callback);
    static Ref<Timer> schedule(RunLoop& loop, Duration interval, Repeats repeats, Callback callback);

    const char* kindName() const override { return "Timer"; }

    // Stops the timer for good; safe to call from its own callback and twice.
    void invalidate();
    bool isValid() const { return m_loop != nullptr; }
    Duration interval() const { return m_interval; }
    bool repeats() const { return m_repeats == Repeats::Yes; }

private:
    friend class RunLoop;
    Timer(RunLoop& loop, Duration interval, Repeats repeats, Callback callback);
    // Runs the callback and reschedules or ends the timer.
    void fire();

    RunLoop* m_loop;
    Duration m_interval;
    Repeats m_repeats;
    Callback m_callback;
    TimePoint m_fireTime;
    std::uint64_t m_sequence = 0; // orders timers due at the same time
};

} // namespace toolkit

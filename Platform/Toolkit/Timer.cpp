#include "Platform/Toolkit/Timer.h"

#include "Platform/Toolkit/GuardedCall.h"
#include "Platform/Toolkit/RunLoop.h"

#include <algorithm>

namespace toolkit {

namespace {
// Repeating timers are held to a floor so that a zero interval cannot keep
// the run loop firing the same timer forever.
constexpr Duration kMinimumRepeatInterval = std::chrono::microseconds(100);
} // namespace

Ref<Timer> Timer::schedule(Duration interval, Repeats repeats, Callback callback)
{
    return schedule(RunLoop::main(), interval, repeats, std::move(callback));
}

Ref<Timer> Timer::schedule(RunLoop& loop, Duration interval, Repeats repeats, Callback callback)
{
    Ref<Timer> timer = Ref<Timer>::adopt(new Timer(loop, interval, repeats, std::move(callback)));
    loop.addTimer(*timer);
    return timer;
}

Timer::Timer(RunLoop& loop, Duration interval, Repeats repeats, Callback callback)
    : m_loop(&loop),
      m_interval(repeats == Repeats::Yes ? std::max(interval, kMinimumRepeatInterval)
                                         : std::max(interval, Duration::zero())),
      m_repeats(repeats),
      m_callback(std::move(callback)),
      m_fireTime(loop.now() + m_interval)
{
}

void Timer::invalidate()
{
    RunLoop* loop = std::exchange(m_loop, nullptr);
    if (loop)
        loop->removeTimer(*this);
    // The callback may hold what holds this timer; let both go.
    Callback dropped = std::move(m_callback);
}

void Timer::fire()
{
    // The run loop has already taken the timer off its queue.
    Ref<Timer> keep(this);
    if (m_callback) {
        Callback callback = m_callback; // survives invalidate() inside the call
        guardedCall([&] { callback(*this); });
    }
    if (!m_loop)
        return;
    if (m_repeats == Repeats::No) {
        m_loop = nullptr;
        m_callback = nullptr;
        return;
    }
    // Missed firings are skipped, not delivered in a burst.
    const TimePoint now = m_loop->now();
    m_fireTime += m_interval;
    if (m_fireTime <= now)
        m_fireTime += ((now - m_fireTime) / m_interval + 1) * m_interval;
    m_loop->addTimer(*this);
}

} // namespace toolkit

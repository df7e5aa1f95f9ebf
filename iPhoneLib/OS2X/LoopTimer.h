// A task for the main run loop after a delay, once or at every interval:
// how a view or the application pauses without stopping the loop. The
// task is cancelled when the timer goes, so it may use its owner.
#ifndef IPHONELIB_OS2X_LOOPTIMER_H
#define IPHONELIB_OS2X_LOOPTIMER_H

#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/Timer.h"

#include <functional>

class CLoopTimer
{
public:
    CLoopTimer() = default;
    CLoopTimer(const CLoopTimer&) = delete;
    CLoopTimer& operator=(const CLoopTimer&) = delete;
    ~CLoopTimer() { stop(); }

    // Runs task on the main thread `seconds` from now, and with repeats
    // every `seconds` after that until stop(); replaces an earlier task.
    // Main thread only.
    void start(float seconds, bool repeats, std::function<void()> task);
    void stop();
    // True from start() until a one-shot task ran or stop().
    bool isActive() const { return m_timer && m_timer->isValid(); }

private:
    toolkit::Ref<toolkit::Timer> m_timer;
};

#endif

// A manual clock for tests. Time stands still until the run loop advances
// it (RunLoop::advanceBy), which fires the timers due on the way, in order.
#pragma once

#include "Platform/Toolkit/Clock.h"

namespace toolkit {

class TestClock final : public ManualClock {
public:
    TimePoint now() const override { return m_now; }
    void advanceTo(TimePoint time) override;

private:
    // Starts at one second so that a zero time never means "now".
    TimePoint m_now{std::chrono::seconds(1)};
};

} // namespace toolkit

/*
 * Passes acceleration readings to one delegate. Each setter ends in restartSimulation, so a change
 * takes effect by replacing the repeating timer, which feeds deliver like an outside source.
 */
#include "Platform/Toolkit/Accelerometer.h"

#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/RunLoop.h"

namespace toolkit {

Accelerometer& Accelerometer::shared()
{
    return Context::current().accelerometer();
}

void Accelerometer::setUpdateInterval(Duration interval)
{
    m_interval = interval;
    restartSimulation();
}

void Accelerometer::setDelegate(AccelerometerDelegate* delegate)
{
    m_delegate = delegate;
    restartSimulation();
}

void Accelerometer::setSource(AccelerometerSource source)
{
    m_source = source;
    restartSimulation();
}

void Accelerometer::deliver(Acceleration acceleration)
{
    // A timestamp of 0 counts as not set; without a run loop it stays 0.
    if (RunLoop* loop = RunLoop::current(); loop && acceleration.timestamp == 0)
        acceleration.timestamp = toSeconds(loop->now());
    if (m_delegate)
        m_delegate->accelerometerDidAccelerate(acceleration);
}

void Accelerometer::restartSimulation()
{
    // The old timer goes before the conditions are tested, so readings also stop when no new timer
    // follows.
    if (m_simulation)
        m_simulation->invalidate();
    m_simulation.reset();
    RunLoop* loop = RunLoop::current();
    if (!m_delegate || m_source != AccelerometerSource::Simulated || !loop)
        return;
    m_simulation = Timer::schedule(*loop, m_interval, Repeats::Yes, [this](Timer&) { deliver(kAtRest); });
}

} // namespace toolkit

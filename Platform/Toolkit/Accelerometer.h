// Acceleration readings in units of g, delivered to a delegate on the main
// thread. Readings come from the display (a browser's motion sensor) or,
// when no one supplies them, from a simulated device lying still, at the
// update interval on the main run loop.
#pragma once

#include "Platform/Toolkit/Clock.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/Timer.h"

namespace toolkit {

struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0; // seconds on the run loop's clock
};

class AccelerometerDelegate {
public:
    virtual void accelerometerDidAccelerate(const Acceleration& acceleration) = 0;

protected:
    ~AccelerometerDelegate() = default;
};

enum class AccelerometerSource { Simulated, External };

class Accelerometer {
public:
    // The current context's accelerometer.
    static Accelerometer& shared();

    Duration updateInterval() const { return m_interval; }
    void setUpdateInterval(Duration interval);
    AccelerometerDelegate* delegate() const { return m_delegate; }
    // Starts the readings; nullptr stops them.
    void setDelegate(AccelerometerDelegate* delegate);

    AccelerometerSource source() const { return m_source; }
    // External: only deliver() supplies readings; the simulation stops.
    void setSource(AccelerometerSource source);

    // Hands a reading to the delegate at once.
    void deliver(Acceleration acceleration);

    // What a device at rest, upright in the hand, measures.
    static constexpr Acceleration kAtRest{0, -1, 0, 0};

private:
    void restartSimulation();

    Duration m_interval = std::chrono::milliseconds(100);
    AccelerometerDelegate* m_delegate = nullptr;
    AccelerometerSource m_source = AccelerometerSource::Simulated;
    Ref<Timer> m_simulation;
};

} // namespace toolkit

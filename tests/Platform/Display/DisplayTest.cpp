#include "Platform/Display/Display.h"

#include "Platform/Toolkit/Accelerometer.h"
#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Testing/TestClock.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Readings : toolkit::AccelerometerDelegate {
    void accelerometerDidAccelerate(const toolkit::Acceleration& reading) override { received.push_back(reading); }
    std::vector<toolkit::Acceleration> received;
};

// While a browser is the screen, only its motion sensor gives readings: a
// browser without one leaves the program asleep instead of simulating a
// device at rest ten times a second.
TEST(Display, TakesAccelerometerReadingsFromTheBrowserOnly)
{
    toolkit::Context context;
    auto clock = std::make_unique<toolkit::TestClock>();
    toolkit::RunLoop loop(std::move(clock));
    Readings readings;
    toolkit::Accelerometer& accelerometer = context.accelerometer();
    {
        display::Display screen(loop, display::AccessToken::fromText("token"), {}, {});
        accelerometer.setDelegate(&readings);
        loop.advanceBy(1s);
        EXPECT_TRUE(readings.received.empty());

        toolkit::TestDriver::deliverAcceleration(0.5, -1, 0);
        ASSERT_EQ(readings.received.size(), 1u);
        EXPECT_EQ(readings.received[0].x, 0.5);
    }
    // Without a display the toolkit simulates the device again.
    accelerometer.setDelegate(&readings);
    loop.advanceBy(1s);
    EXPECT_GT(readings.received.size(), 1u);
}

}  // namespace

/*
 * Checks two inputs of a device, accelerometer readings and orientation changes. Simulated
 * readings come from a timer on the fixture's loop, which advanceBy moves forward, and external
 * ones come when TestDriver delivers them. Orientation observers are told when the orientation
 * differs from the last one, not on each report.
 */
#include "Platform/Toolkit/Accelerometer.h"
#include "Platform/Toolkit/Device.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include "AccelerometerReadings.h"
#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {
struct Orientations : OrientationObserver {
    void orientationDidChange(DeviceOrientation orientation) override { seen.push_back(orientation); }
    std::vector<DeviceOrientation> seen;
};
} // namespace

class DeviceTest : public ToolkitFixture {
protected:
    AccelerometerReadings readings;
};

TEST_F(DeviceTest, SimulatedReadingsArriveAtTheUpdateInterval)
{
    Accelerometer::shared().setUpdateInterval(100ms);
    Accelerometer::shared().setDelegate(&readings);
    loop().advanceBy(1s);
    // One second at an interval of 100 ms gives 1000 / 100 = 10 readings.
    ASSERT_EQ(readings.received.size(), 10u);
    EXPECT_EQ(readings.received[0].y, -1);
}

TEST_F(DeviceTest, ExternalReadingsReplaceTheSimulation)
{
    Accelerometer::shared().setDelegate(&readings);
    Accelerometer::shared().setSource(AccelerometerSource::External);
    TestDriver::deliverAcceleration(2.5, 0, 0);
    loop().advanceBy(1s);
    // Simulated readings would have piled up during this second had their timer kept running, so a
    // count of one shows that the change of source stopped it.
    ASSERT_EQ(readings.received.size(), 1u);
    EXPECT_EQ(readings.received[0].x, 2.5);
    // The reading was stamped on delivery, before the clock moved on by one second, hence the
    // subtraction.
    EXPECT_EQ(readings.received[0].timestamp, toSeconds(loop().now() - 1s));
}

TEST_F(DeviceTest, ObserversHearRealOrientationChanges)
{
    Orientations observer;
    Device::current().addOrientationObserver(&observer);
    TestDriver::changeOrientation(DeviceOrientation::LandscapeLeft);
    // Repeats the current orientation and so adds nothing to seen.
    TestDriver::changeOrientation(DeviceOrientation::LandscapeLeft);
    TestDriver::changeOrientation(DeviceOrientation::Portrait);
    Device::current().removeOrientationObserver(&observer);
    TestDriver::changeOrientation(DeviceOrientation::FaceUp);
    EXPECT_EQ(observer.seen, (std::vector<DeviceOrientation>{DeviceOrientation::LandscapeLeft, DeviceOrientation::Portrait}));
    // The device is reached through current() and not owned by this test, so its orientation is
    // put back to portrait.
    TestDriver::changeOrientation(DeviceOrientation::Portrait);
}

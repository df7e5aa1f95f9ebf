#include "Platform/Toolkit/Context.h"

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Testing/TestClock.h"
#include "Platform/Toolkit/View.h"

#include "AccelerometerReadings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace toolkit;
using namespace std::chrono_literals;

// A test's context starts with nothing of the one around it, and the one
// around it finds its own state again once the test's context is gone.
TEST(Context, AFreshContextSharesNothingWithTheOneBefore)
{
    Context outer;
    RunLoop loop(std::make_unique<TestClock>());
    AccelerometerReadings outerReadings;
    outer.accelerometer().setSource(AccelerometerSource::External);
    outer.accelerometer().setDelegate(&outerReadings);
    auto outerView = makeRef<View>(Rect(0, 0, 10, 10));
    outer.networkController().keepEdgeUp();
    {
        Context inner;
        EXPECT_EQ(&Context::current(), &inner);
        EXPECT_EQ(&ChangeTracker::shared(), &inner.changeTracker());
        EXPECT_EQ(&RedrawQueue::shared(), &inner.redrawQueue());
        EXPECT_EQ(&NetworkController::shared(), &inner.networkController());
        EXPECT_EQ(&Accelerometer::shared(), &inner.accelerometer());
        EXPECT_EQ(ChangeTracker::shared().find(outerView->id()), nullptr);
        EXPECT_EQ(Accelerometer::shared().delegate(), nullptr);
        EXPECT_EQ(Accelerometer::shared().source(), AccelerometerSource::Simulated);
        EXPECT_FALSE(NetworkController::shared().keepsEdgeUp());

        auto application = makeRef<Application>();
        inner.setApplication(application.get());
        EXPECT_EQ(Application::shared(), application.get());
        AccelerometerReadings innerReadings;
        Accelerometer::shared().setDelegate(&innerReadings);
    }
    EXPECT_EQ(&Context::current(), &outer);
    EXPECT_EQ(Application::shared(), nullptr);
    EXPECT_EQ(ChangeTracker::shared().find(outerView->id()), outerView.get());
    EXPECT_EQ(Accelerometer::shared().delegate(), &outerReadings);
    EXPECT_EQ(Accelerometer::shared().source(), AccelerometerSource::External);
    EXPECT_TRUE(NetworkController::shared().keepsEdgeUp());
    outer.accelerometer().setDelegate(nullptr);
}

// The simulated readings run on a timer of the run loop; a context that ends
// before the loop stops them, so the loop never calls into what is gone
// (the sanitizers would catch it).
TEST(Context, EndingStopsTheSimulatedReadingsOfALoopThatOutlivesIt)
{
    RunLoop loop(std::make_unique<TestClock>());
    loop.makeMain();
    AccelerometerReadings readings;
    {
        Context context;
        context.accelerometer().setDelegate(&readings);
        loop.advanceBy(200ms);
        EXPECT_EQ(readings.received.size(), 2u);
    }
    EXPECT_EQ(loop.timerCount(), 0u);
    loop.advanceBy(1s);
    EXPECT_EQ(readings.received.size(), 2u);
}

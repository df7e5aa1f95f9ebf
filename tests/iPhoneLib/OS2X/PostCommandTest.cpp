/*
 * Drives the native application object through launch, posted commands, device events and
 * teardown, and records what reaches the C++ application object. A run loop on a test clock
 * decides when delayed work arrives, so nothing depends on real time. The fixture prepares the
 * loop, the accelerometer source and the main view first, and each of its tests then calls launch.
 * The last two tests use no fixture, because they cover a destroyed native object and a command
 * posted before any launch.
 */
#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/func.h"

#include "ViewTestSupport.h"

#include "Platform/Toolkit/Accelerometer.h"
#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/Device.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// An application object that records what it saw of the window when its
// views were to be built.
class LaunchedApp : public RecordingApp
{
public:
    void initinstance() override
    {
        ++initCalls;
        // The chain stops at the first null, so a missing native object or window is recorded as
        // false instead of crashing inside the launch.
        windowVisibleAtInit = g_UIApp && g_UIApp->window() && g_UIApp->window()->isKeyWindow();
        const toolkit::Accelerometer& accelerometer = toolkit::Accelerometer::shared();
        accelerometerAtInit = accelerometer.delegate() == g_UIApp
                              && accelerometer.updateInterval() == std::chrono::milliseconds(100);
    }
    int initCalls = 0;
    bool windowVisibleAtInit = false;
    bool accelerometerAtInit = false;
};

// A native application object, launched by each test with the device held
// in a chosen orientation. Readings come only from the testing driver.
class PApplicationTest : public ::testing::Test
{
protected:
    PApplicationTest() : m_loop(std::make_unique<toolkit::TestClock>()), m_native(toolkit::makeRef<PApplication>())
    {
        // The loop becomes the main one before anything is launched or posted, so that timers and
        // posted commands land on the loop that the tests advance.
        m_loop.makeMain();
        // With an external source no simulated readings arrive, which lets a test count its own
        // readings and expect a timer count of zero.
        toolkit::Accelerometer::shared().setSource(toolkit::AccelerometerSource::External);
        m_root.create({0, 20, 320, 480}, nullptr);
        // The main view must be set before launching, since launching puts it into the new window.
        m_app.setMainView(&m_root);
    }
    void launch(toolkit::DeviceOrientation orientation = toolkit::DeviceOrientation::Portrait)
    {
        // The device is turned before the launch, so this change produces no WM_ROTATE and only
        // sets the orientation from which the first later turn is reported.
        toolkit::TestDriver::changeOrientation(orientation);
        m_native->applicationDidFinishLaunching(*m_native);
    }

    // First, so that it outlives the run loop and all the test makes.
    toolkit::Context m_context;
    toolkit::RunLoop m_loop;
    LaunchedApp m_app;
    CView m_root;
    toolkit::Ref<PApplication> m_native;
};

TEST_F(PApplicationTest, LaunchBuildsTheWindowBeforeTheViews)
{
    EXPECT_EQ(CApplication::getApp(), nullptr) << "no native object before launching";
    launch();
    EXPECT_EQ(g_UIApp, m_native.get());
    EXPECT_EQ(m_app.getApp(), m_native.get());
    ASSERT_NE(m_native->window(), nullptr);
    EXPECT_EQ(m_native->window()->frame(), toolkit::Rect(0, 0, 320, 480));
    EXPECT_EQ(m_root.getView()->superview(), m_native->window());
    EXPECT_EQ(m_native->statusBarStyle(), toolkit::StatusBarStyle::BlackTranslucent);
    EXPECT_EQ(m_app.initCalls, 1);
    EXPECT_TRUE(m_app.windowVisibleAtInit);
    EXPECT_TRUE(m_app.accelerometerAtInit) << "readings every 0.1 s to the native object before the views";
}

TEST_F(PApplicationTest, PostedCommandsArriveLaterAsCopies)
{
    launch();
    struct Row {
        float delay;
        double early; // seconds at which nothing has arrived yet
        double due;
    };
    // A zero delay and a negative one both arrive on the next run of the loop. The 0.5 second row
    // is checked at 0.49 seconds, where nothing may have arrived, and again after the remaining
    // 0.01.
    const Row rows[] = {{0, 0, 0}, {-1, 0, 0}, {0.5f, 0.49, 0.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delay);
        m_app.commands.clear();
        {
            StringData name = "confirmClean";
            std::vector<StringData> params = {"a", "b"};
            PostCommandToApp(name, params, 3, 4, row.delay);
            // Changing the name and the parameters after posting shows that the command holds its
            // own copies. If it kept references, the changed values or dead objects would be
            // delivered once this block has ended.
            name = "changed";
            params[0] = "changed";
            params.clear();
        }
        EXPECT_TRUE(m_app.commands.empty()) << "never inside the poster";
        m_loop.advanceBy(toolkit::seconds(row.early));
        if (row.due > row.early) {
            m_loop.runUntilIdle();
            EXPECT_TRUE(m_app.commands.empty());
            m_loop.advanceBy(toolkit::seconds(row.due - row.early));
        }
        m_loop.runUntilIdle();
        EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{{"confirmClean", {"a", "b"}, 3, 4}}));
    }
    PostCommandToApp("noParams", 1, 2, 0);
    m_loop.runUntilIdle();
    EXPECT_EQ(m_app.commands.back(), (ReceivedCommand{"noParams", {}, 1, 2}));
    // Delivered commands must leave no timer behind on the loop.
    EXPECT_EQ(m_loop.timerCount(), 0u);
}

TEST_F(PApplicationTest, ViewCommandsAndTimerMessagesGoToTheItemsView)
{
    launch();
    RecordingView view;
    view.create({0, 0, 10, 10}, nullptr);
    // The item lives on the stack and is used again after the first call, so the handlers must not
    // delete it or take its command away.
    TimerItem item;
    item.view = &view;
    item.command = std::make_unique<PostCmd>();
    item.command->pData = std::make_unique<StringData>("refresh");
    item.command->pVecData = std::make_unique<std::vector<StringData>>();
    item.command->wparam = 9;

    m_native->onPostViewCmd(&item);
    m_native->onApplcationTimer(&item);
    // Each of the three handlers must accept a null item and do nothing, as the exact counts below
    // confirm.
    m_native->onPostViewCmd(nullptr);
    m_native->onPostCmd(nullptr);
    m_native->onApplcationTimer(nullptr);

    EXPECT_EQ(view.commands, (std::vector<ReceivedCommand>{{"refresh", {}, 9, 0}}));
    // The timer message carries the address of the item as its first parameter, so a receiver can
    // tell which timer fired. Paint messages are filtered out because they are not part of this
    // check.
    EXPECT_EQ(withoutPaint(view.messages), (std::vector<ReceivedMessage>{{WM_TIMER, msgParamOf(&item), 0}}));
    EXPECT_EQ(m_app.commands.size(), 1u) << "the view's command passed up from the root";
}

TEST_F(PApplicationTest, DeviceEventsGoStraightToTheApplicationObject)
{
    using toolkit::DeviceOrientation;
    launch(DeviceOrientation::Portrait);
    toolkit::TestDriver::changeOrientation(DeviceOrientation::LandscapeLeft);
    toolkit::TestDriver::changeOrientation(DeviceOrientation::Portrait);
    m_native->applicationWillTerminate(*m_native);
    m_native->msgfunc({WM_SHAKE, 5, 6});
    // WM_ROTATE carries the new orientation first and the previous one second. Turning from
    // Portrait (1) to LandscapeLeft (3) gives 3, 1, and turning back gives 1, 3.
    const std::vector<ReceivedMessage> expected = {
        {WM_ROTATE, 3, 1}, {WM_ROTATE, 1, 3}, {WM_TERMINATE, 0, 0}, {WM_SHAKE, 5, 6}};
    EXPECT_EQ(m_app.messages, expected);
}

TEST_F(PApplicationTest, TheFirstRotationReportsTheOrientationAtLaunch)
{
    launch(toolkit::DeviceOrientation::LandscapeLeft);
    toolkit::TestDriver::changeOrientation(toolkit::DeviceOrientation::PortraitUpsideDown);
    // The previous orientation is 3, the LandscapeLeft held at launch, and not a fixed Portrait
    // default.
    EXPECT_EQ(m_app.messages, (std::vector<ReceivedMessage>{{WM_ROTATE, 2, 3}}));
}

TEST_F(PApplicationTest, ReadingsFeedTheShakeDetector)
{
    launch();
    // More than ten readings since any earlier shake, then two strong ones.
    for (int reading = 0; reading < 11; ++reading)
        toolkit::TestDriver::deliverAcceleration(0, -1, 0);
    EXPECT_TRUE(m_app.messages.empty());
    toolkit::TestDriver::deliverAcceleration(3, 0, 0);
    toolkit::TestDriver::deliverAcceleration(0, 0, -3);
    // Two strong readings in different directions make exactly one shake message, not one for each
    // reading.
    EXPECT_EQ(m_app.messages, (std::vector<ReceivedMessage>{{WM_SHAKE, 0, 0}}));
}

TEST(PApplication, AGoneNativeObjectHearsNoMoreDeviceEvents)
{
    toolkit::RunLoop loop(std::make_unique<toolkit::TestClock>());
    loop.makeMain();
    RecordingApp app;
    {
        // This object lives only inside the block. Its destruction must clear g_UIApp and the
        // accelerometer delegate, since both would otherwise point at a dead object.
        auto native = toolkit::makeRef<PApplication>();
        native->applicationDidFinishLaunching(*native);
    }
    EXPECT_EQ(g_UIApp, nullptr);
    EXPECT_EQ(toolkit::Accelerometer::shared().delegate(), nullptr);
    // The simulated readings have stopped, and a turn reaches no one (ASan checks).
    EXPECT_EQ(loop.timerCount(), 0u);
    // Passing through FaceUp makes the move to Portrait a real change, whatever orientation an
    // earlier test left behind.
    toolkit::TestDriver::changeOrientation(toolkit::DeviceOrientation::FaceUp);
    toolkit::TestDriver::changeOrientation(toolkit::DeviceOrientation::Portrait);
    EXPECT_TRUE(app.messages.empty());
}

TEST(PostCommandToApp, BeforeLaunchTheCommandIsDropped)
{
    toolkit::RunLoop loop(std::make_unique<toolkit::TestClock>());
    loop.makeMain();
    RecordingApp app;
    PostCommandToApp("early", 0, 0, 0);
    PostCommandToApp("early", 0, 0, 1);
    // Two seconds cover both the immediate command and the one delayed by a second, so an empty
    // list means they were dropped and not merely late.
    loop.advanceBy(toolkit::seconds(2));
    EXPECT_TRUE(app.commands.empty());
}

} // namespace

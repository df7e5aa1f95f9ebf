/*
 * Runs a whole application inside one test. applicationMain drives the main run loop, the delegate
 * records each callback by name, and a task posted at launch plays the platform's part by
 * resigning, reactivating and finally raising SIGTERM. The recorded order and the state left after
 * applicationMain returns are then compared with what is expected.
 */
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/ApplicationDelegate.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Testing/TestDriver.h"
#include "Platform/Toolkit/Timer.h"
#include "Platform/Toolkit/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {
class RecordingDelegate : public ApplicationDelegate {
public:
    void applicationDidFinishLaunching(Application& application) override
    {
        events.push_back("launched");
        window = makeRef<Window>();
        window->makeKeyAndVisible();
        application.setStatusBarStyle(StatusBarStyle::BlackTranslucent);
        // Posted rather than called, so these steps run after the launch callback has returned and
        // "active" can come before the first "inactive".
        RunLoop::main().post([] {
            // A browser tab hidden and shown again.
            TestDriver::resignActive();
            // A second resign in a row adds no event: the expected list has one "inactive" for
            // both.
            TestDriver::resignActive();
            TestDriver::becomeActive();
            // The program ends when the platform ends it: here a SIGTERM.
            std::raise(SIGTERM);
        });
    }
    void applicationWillTerminate(Application&) override { events.push_back("terminate"); }
    void applicationDidBecomeActive(Application&) override { events.push_back("active"); }
    void applicationWillResignActive(Application&) override { events.push_back("inactive"); }
    std::vector<std::string> events;
    Ref<Window> window;
};
} // namespace

TEST(Application, LaunchesOnTheFirstTurnAndTerminatesOnSignal)
{
    RunLoop loop;
    loop.makeMain();
    // Stops the loop after five seconds if the signal has not ended it, so a failure shows as
    // failed expectations and not as a hang.
    auto guard = Timer::schedule(loop, 5s, Repeats::No, [&](Timer&) { loop.stop(); });
    RecordingDelegate delegate;
    auto application = makeRef<Application>();
    const int result = applicationMain(0, nullptr, application, &delegate);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"launched", "active", "inactive", "active", "terminate"}));
    EXPECT_EQ(application->statusBarStyle(), StatusBarStyle::BlackTranslucent);
    EXPECT_EQ(Window::keyWindow(), delegate.window.get());
    EXPECT_EQ(delegate.window->frame(), Window::screenBounds());
    // The local Ref still holds the application, so shared() is null because the run ended, not
    // because the object was destroyed.
    EXPECT_EQ(Application::shared(), nullptr);
}

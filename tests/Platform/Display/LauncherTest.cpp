#include "Platform/Display/Launcher.h"

#include "Platform/Toolkit/Accelerometer.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/ApplicationDelegate.h"
#include "Platform/Toolkit/RunLoop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Ends the run on its first turn, noting what the application found there.
struct EndAtOnce : toolkit::ApplicationDelegate {
    void applicationDidFinishLaunching(toolkit::Application& application) override
    {
        launched = true;
        mainLoop = toolkit::RunLoop::current() != nullptr;
        source = toolkit::Accelerometer::shared().source();
        application.terminate();
    }
    bool launched = false;
    bool mainLoop = false;
    toolkit::AccelerometerSource source = toolkit::AccelerometerSource::Simulated;
};

const display::ProgramNames kNames{"Test", "test-program"};

int launch(std::vector<std::string> arguments, EndAtOnce& delegate)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const display::Launcher launcher(kNames, {});
    return launcher.launch(static_cast<int>(arguments.size()), argv.data(), toolkit::makeRef<toolkit::Application>(),
                           &delegate);
}

std::string lastLine(const std::string& text)
{
    const std::string body = text.substr(0, text.find_last_not_of('\n') + 1);
    return body.substr(body.rfind('\n') + 1);
}

TEST(Launcher, ServesTheScreenUnderTheCallersTitleAndRunsTheApplicationOnTheMainLoop)
{
    // Bound: a launch that never reaches the application's first turn fails
    // the test instead of hanging it.
    ::alarm(60);
    EndAtOnce delegate;
    testing::internal::CaptureStdout();
    const int status = launch({"launcher-test", "--port", "0"}, delegate);
    const std::string out = testing::internal::GetCapturedStdout();
    ::alarm(0);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(delegate.launched);
    EXPECT_TRUE(delegate.mainLoop);
    EXPECT_EQ(lastLine(out).rfind("Test screen: http://127.0.0.1:", 0), 0u) << out;
    // While a browser is the screen, only its motion sensor gives readings:
    // a browser without one leaves the program asleep instead of simulating
    // a device at rest ten times a second. Afterwards the toolkit simulates
    // the device again.
    EXPECT_EQ(delegate.source, toolkit::AccelerometerSource::External);
    EXPECT_EQ(toolkit::Accelerometer::shared().source(), toolkit::AccelerometerSource::Simulated);
    EXPECT_EQ(toolkit::RunLoop::current(), nullptr);
}

// The command's name comes from the command line where it gives one, and
// from the caller otherwise; the title is the caller's.
TEST(Launcher, SpeaksWithTheCallersNames)
{
    struct Row {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // how standard output starts
        std::string err;  // how standard error starts
    };
    const Row rows[] = {
        {{"/bin/shown-name", "--version"}, 0, "test-program ", ""},
        {{"/bin/shown-name", "--help"}, 0, "usage: shown-name [OPTION]...\nServes the Test screen to web browsers", ""},
        {{"/bin/shown-name", "--no-such-option"}, 2, "", "shown-name: unknown option: --no-such-option"},
        {{"", "--no-such-option"}, 2, "", "test-program: unknown option: --no-such-option"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments[0] + " " + row.arguments[1]);
        EndAtOnce delegate;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = launch(row.arguments, delegate);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(out.rfind(row.out, 0), 0u) << out;
        EXPECT_EQ(err.rfind(row.err, 0), 0u) << err;
        EXPECT_FALSE(delegate.launched);
    }
}

}  // namespace

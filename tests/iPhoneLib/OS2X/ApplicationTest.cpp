#include "iPhoneLib/OS2X/Application.h"

#include "LogCapture.h"
#include "TempDir.h"

#include "Platform/Toolkit/Application.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

TEST(CApplication, DirectoriesEndWithASeparator)
{
    CApplication app;
    app.setSkinDir("/app/skins");
    app.setImgDir("/app/img/");
    app.setDefaultSkinDir("");
    EXPECT_EQ(app.getSkinDir(), "/app/skins/");
    EXPECT_EQ(app.getImgDir(), "/app/img/");
    EXPECT_EQ(app.getDefaultSkinDir(), "");
}

class SkinFileCache : public ::testing::Test
{
protected:
    SkinFileCache()
    {
        std::filesystem::create_directory(m_dirs.path("skin").getData());
        std::filesystem::create_directory(m_dirs.path("default").getData());
        m_dirs.write("skin/Own.ini", "[main]\nbackimg=own.png\n");
        m_dirs.write("default/Shared.ini", "[main]\nbackimg=shared.png\n");
        m_app.setSkinDir(m_dirs.path("skin"));
        m_app.setDefaultSkinDir(m_dirs.path("default"));
    }

    TempDir m_dirs;
    CApplication m_app;
    LogCapture m_log;
};

TEST_F(SkinFileCache, SkinDirectoryFirstThenDefault)
{
    IniFile* own = m_app.getSkinFile("Own.ini");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getItemStr("main", "backimg"), "own.png");

    IniFile* shared = m_app.getSkinFile("Shared.ini");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getFileName(), m_dirs.path("default/Shared.ini"));
    EXPECT_TRUE(LogCapture::logged("dtFile=" + std::string(m_dirs.path("default/Shared.ini"))));
}

TEST_F(SkinFileCache, SecondCallLogsAgainAndReturnsTheCachedObject)
{
    IniFile* first = m_app.getSkinFile("Shared.ini");
    ASSERT_NE(first, nullptr);
    // Changing the file shows that the second call does not reopen it.
    m_dirs.write("default/Shared.ini", "[main]\nbackimg=changed.png\n");
    LogCapture::clear();
    EXPECT_EQ(m_app.getSkinFile("Shared.ini"), first);
    EXPECT_EQ(first->getItemStr("main", "backimg"), "shared.png");
    EXPECT_EQ(LogCapture::lines().size(), 1u);
    EXPECT_EQ(LogCapture::priorities().at(0), 7);
}

TEST_F(SkinFileCache, MissingFileIsNullEveryTimeAndRetried)
{
    const std::string logLine = "dtFile=" + std::string(m_dirs.path("default/Late.ini"));
    for (int call = 0; call < 2; ++call) {
        LogCapture::clear();
        EXPECT_EQ(m_app.getSkinFile("Late.ini"), nullptr);
        EXPECT_TRUE(LogCapture::logged(logLine));
    }
    // The null entry left by the failures does not stop a later open.
    m_dirs.write("default/Late.ini", "[main]\nbackimg=late.png\n");
    IniFile* late = m_app.getSkinFile("Late.ini");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getItemStr("main", "backimg"), "late.png");
}

// Feeds readings to a detector of its own, reading by reading.
class ShakeDetector
{
public:
    // One reading: strong (3 g on x) or weak (1 g on z, the device at rest).
    bool feed(bool strong)
    {
        const float x = strong ? 3.0f : 0.0f;
        const float z = strong ? 0.0f : 1.0f;
        return detectShake(m_buffer, m_endPos, m_last, m_tick, x, 0, z);
    }
    // Feeds the pattern ('S' strong, '.' weak) and returns the ticks of the
    // readings that completed a shake.
    std::vector<int> run(const std::string& pattern)
    {
        std::vector<int> shakes;
        for (const char reading : pattern) {
            const int tick = m_tick;
            if (feed(reading == 'S'))
                shakes.push_back(tick);
        }
        return shakes;
    }

private:
    AccSample m_buffer[ACC_SAMPLE_COUNT] = {};
    int m_endPos = 0;
    int m_last = 0;
    int m_tick = 0;
};

TEST(ShakeDetector, ThresholdsAndSpacing)
{
    struct Row {
        const char* what;
        std::string pattern; // reading i has tick i
        std::vector<int> shakes;
    };
    const std::string ten = "..........";
    const Row rows[] = {
        {"pair one apart after ten readings", ten + ".SS", {12}},
        {"pair two apart", ten + ".S.S", {13}},
        {"pair three apart is no shake", ten + ".S..S", {}},
        {"too soon after start", "..SS", {}},
        // Ticks 10 and 11: 11 - 0 = 11 > 10.
        {"first pair just late enough", ten + "SS", {11}},
        {"ten readings after the last shake is too soon", ten + ".SS" + "........SS", {12}},
        {"eleven readings after is a new shake", ten + ".SS" + ".........SS", {12, 23}},
        // The reading at tick 0 leaves a tick of 0 behind, which never pairs.
        {"the very first reading never pairs", "SS", {}},
        {"a burst gives one shake", ten + ".SSSSSS", {12}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShakeDetector detector;
        EXPECT_EQ(detector.run(row.pattern), row.shakes);
    }
}

TEST(ShakeDetector, StrongMeansSquaredMagnitudeAbove2205Squared)
{
    struct Row {
        float x, y, z;
        bool strong;
    };
    // 2.205 squared is 4.862025: the root is never taken.
    const Row rows[] = {
        {2.3f, 0, 0, true},
        {2.2f, 0, 0, false},
        {1.3f, 1.3f, 1.3f, true}, // 5.07
        {1.27f, 1.27f, 1.27f, false}, // 4.84
        {-2.3f, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y << "," << row.z);
        AccSample buffer[ACC_SAMPLE_COUNT] = {};
        int endPos = 0, last = 0, tick = 20;
        detectShake(buffer, endPos, last, tick, row.x, row.y, row.z);
        EXPECT_EQ(endPos, row.strong ? 1 : 0);
        EXPECT_EQ(tick, 21);
    }
}

TEST(ShakeDetector, RingWrapsAfterTheLastSlot)
{
    AccSample buffer[ACC_SAMPLE_COUNT] = {};
    int endPos = ACC_SAMPLE_COUNT - 1, last = 0, tick = 50;
    EXPECT_FALSE(detectShake(buffer, endPos, last, tick, 3, 0, 0));
    EXPECT_EQ(endPos, 0);
    // The pair spans slot 99 and slot 0.
    EXPECT_TRUE(detectShake(buffer, endPos, last, tick, 3, 0, 0));
    EXPECT_EQ(last, 51);
}

// Builds nothing: ends the run it is launched by at once.
class EndingApp : public CApplication
{
public:
    void initinstance() override
    {
        launched = g_app == this && getApp() != nullptr;
        toolkit::Application::shared()->terminate();
    }
    bool launched = false;
};

TEST(CApplicationRun, WithoutAScreenRunsOnThePlainMainLoopAsTheApplicationObject)
{
    // Bound: a run that never reaches its first turn fails instead of hanging.
    ::alarm(60);
    EndingApp app;
    char name[] = "run-test";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(app.run(1, argv), 0);
    ::alarm(0);
    EXPECT_TRUE(app.launched);
    EXPECT_EQ(g_app, nullptr);
    EXPECT_EQ(CApplication::getApp(), nullptr);
}

// What a launch was handed.
struct Launched {
    std::vector<std::string> arguments;
    CApplication* app = nullptr;  // the application object during the launch
    bool nativeIsTheDelegate = false;
};

// Stands in for the display: notes what it was handed instead of showing it.
class RecordingLauncher : public toolkit::ScreenLauncher
{
public:
    explicit RecordingLauncher(Launched& seen) : m_seen(seen) {}
    int launch(int argc, char** argv, toolkit::Ref<toolkit::Application> application,
               toolkit::ApplicationDelegate* delegate) const override
    {
        m_seen.arguments.assign(argv, argv + argc);
        m_seen.app = g_app;
        m_seen.nativeIsTheDelegate = application && dynamic_cast<PApplication*>(application.get()) == delegate;
        return 7;
    }

private:
    Launched& m_seen;
};

TEST(CApplicationRun, AScreenLaunchesTheNativeApplicationAndGivesTheStatus)
{
    CApplication before;
    g_app = &before;
    CApplication app;
    char name[] = "run-test";
    char option[] = "--port";
    char* argv[] = {name, option, nullptr};
    Launched seen;
    const RecordingLauncher screen(seen);
    EXPECT_EQ(app.run(2, argv, &screen), 7);
    EXPECT_EQ(seen.arguments, (std::vector<std::string>{"run-test", "--port"}));
    EXPECT_EQ(seen.app, &app);
    EXPECT_TRUE(seen.nativeIsTheDelegate);
    // What was the application object before the run is it again.
    EXPECT_EQ(g_app, &before);
    g_app = nullptr;
}

} // namespace

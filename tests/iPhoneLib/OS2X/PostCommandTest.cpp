#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/func.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

// An application object that records what it saw of the window when its
// views were to be built.
class LaunchedApp : public RecordingApp
{
public:
    void initinstance() override
    {
        ++initCalls;
        windowVisibleAtInit = g_UIApp && g_UIApp->window() && g_UIApp->window()->isKeyWindow();
    }
    int initCalls = 0;
    bool windowVisibleAtInit = false;
};

// A launched native application object, withdrawn afterwards.
class PApplicationTest : public ::testing::Test
{
protected:
    PApplicationTest() : m_loop(std::make_unique<toolkit::TestClock>()), m_native(toolkit::makeRef<PApplication>())
    {
        m_root.create({0, 20, 320, 480}, nullptr);
        m_app.setMainView(&m_root);
        m_native->applicationDidFinishLaunching(*m_native);
    }
    ~PApplicationTest() override { g_UIApp = nullptr; }

    toolkit::RunLoop m_loop;
    LaunchedApp m_app;
    CView m_root;
    toolkit::Ref<PApplication> m_native;
};

TEST_F(PApplicationTest, LaunchBuildsTheWindowBeforeTheViews)
{
    EXPECT_EQ(g_UIApp, m_native.get());
    ASSERT_NE(m_native->window(), nullptr);
    EXPECT_EQ(m_native->window()->frame(), toolkit::Rect(0, 0, 320, 480));
    EXPECT_EQ(m_root.getView()->superview(), m_native->window());
    EXPECT_EQ(m_native->statusBarStyle(), toolkit::StatusBarStyle::BlackTranslucent);
    EXPECT_EQ(m_app.initCalls, 1);
    EXPECT_TRUE(m_app.windowVisibleAtInit);
}

TEST_F(PApplicationTest, PostedCommandsArriveLaterAsCopies)
{
    struct Row {
        float delay;
        double early; // seconds at which nothing has arrived yet
        double due;
    };
    const Row rows[] = {{0, 0, 0}, {-1, 0, 0}, {0.5f, 0.49, 0.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delay);
        m_app.commands.clear();
        {
            StringData name = "confirmClean";
            std::vector<StringData> params = {"a", "b"};
            PostCommandToApp(name, params, 3, 4, row.delay);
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
    EXPECT_EQ(m_loop.timerCount(), 0u);
}

TEST_F(PApplicationTest, ViewCommandsAndTimerMessagesGoToTheItemsView)
{
    RecordingView view;
    view.create({0, 0, 10, 10}, nullptr);
    TimerItem item;
    item.view = &view;
    item.command = std::make_unique<PostCmd>();
    item.command->pData = std::make_unique<StringData>("refresh");
    item.command->pVecData = std::make_unique<std::vector<StringData>>();
    item.command->wparam = 9;

    m_native->onPostViewCmd(&item);
    m_native->onApplcationTimer(&item);
    m_native->onPostViewCmd(nullptr);
    m_native->onPostCmd(nullptr);
    m_native->onApplcationTimer(nullptr);

    EXPECT_EQ(view.commands, (std::vector<ReceivedCommand>{{"refresh", {}, 9, 0}}));
    EXPECT_EQ(withoutPaint(view.messages), (std::vector<ReceivedMessage>{{WM_TIMER, msgParamOf(&item), 0}}));
    EXPECT_EQ(m_app.commands.size(), 1u) << "the view's command passed up from the root";
}

TEST_F(PApplicationTest, DeviceEventsGoStraightToTheApplicationObject)
{
    m_native->screenRotate(1);
    m_native->screenRotate(3);
    m_native->screenRotate(1);
    m_native->applicationWillTerminate(*m_native);
    m_native->msgfunc({WM_SHAKE, 5, 6});
    const std::vector<ReceivedMessage> expected = {
        {WM_ROTATE, 1, 0}, {WM_ROTATE, 3, 1}, {WM_ROTATE, 1, 3}, {WM_TERMINATE, 0, 0}, {WM_SHAKE, 5, 6}};
    EXPECT_EQ(m_app.messages, expected);
}

TEST(PostCommandToApp, BeforeLaunchTheCommandIsDropped)
{
    toolkit::RunLoop loop(std::make_unique<toolkit::TestClock>());
    RecordingApp app;
    PostCommandToApp("early", 0, 0, 0);
    PostCommandToApp("early", 0, 0, 1);
    loop.advanceBy(toolkit::seconds(2));
    EXPECT_TRUE(app.commands.empty());
}

} // namespace

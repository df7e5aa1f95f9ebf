/*
 * Checks the memory page against a fake kernel: a test sets memory and tasks, then reads the
 * labels, the needle and the buttons back from the toolkit views. The page is made by the first
 * call of page() and takes its figures at that moment, so a later change to the kernel shows up
 * after UpdateSysInfo() and not before. Labels are looked up by their places, which ties these
 * tests to the page's layout.
 */
#include "Classes/SysInfoView.h"

#include "ScreenTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <memory>
#include <numbers>

namespace {

using namespace screen_test;
using toolkit::Rect;
using Call = kernel::FakeKernel::Call;

// The page's figures, by the labels' places on the 320 x 367 page.
const Rect MEM_LINE{30, 10, 260, 30};
const Rect MIN_SCALE{39, 136, 70, 18};
const Rect MAX_SCALE{211, 136, 70, 18};
const Rect TOP_NAMES[] = {{30, 208, 150, 34}, {30, 242, 150, 32}, {30, 274, 150, 31}};
const Rect TOP_SIZES[] = {{180, 208, 110, 34}, {180, 242, 110, 32}, {180, 274, 110, 31}};

class SysInfoViewTest : public ScreenTest
{
protected:
    SysInfoView& page()
    {
        // The first call, often made through text(), creates the page and so reads the kernel;
        // memory and tasks set before it need no refresh.
        if (!m_page) {
            m_page = std::make_unique<SysInfoView>(fake, procListPath());
            m_page->create({0, 0, 320, 367}, &m_root);
        }
        return *m_page;
    }
    std::string text(Rect frame) { return textAt(*page().getView(), frame); }
    // The needle's angle in degrees, read back from its transform.
    double needleDegrees()
    {
        toolkit::View* needle = nullptr;
        for (const toolkit::Ref<toolkit::View>& child : page().getView()->subviews()) {
            // The needle is known by its width of 13 alone, so no other direct child of the page
            // may be that wide, and a new needle size must be entered here too.
            if (child->frame().width() == 13)
                needle = child.get();
        }
        const toolkit::AffineTransform turn = needle->layer().transform();
        // For a plain turn, b is the sine and a the cosine, so atan2 gives the signed angle: 0 is
        // upright, 75 stands for nothing free and -75 for all memory free.
        return std::atan2(turn.b, turn.a) * 180.0 / std::numbers::pi;
    }

    CView m_root;
    // Declared after m_root, so the page is destroyed before the view it was created under.
    std::unique_ptr<SysInfoView> m_page;
};

TEST_F(SysInfoViewTest, HandheldOf128MBShowsItsFiguresAndTurnsTheNeedle)
{
    setMemory(128, 20);
    fake.addTask(makeTask(30, "Velmark_1", 3.5));
    // The program's own 3.5 MB count as free: 20 + 3.5 = 23.5. The needle below then stands at 75
    // - 150 * 23.5 / 128 = 47.4609375 degrees.
    EXPECT_EQ(text(MEM_LINE), "freeMem23.50MB totalMem128MB");
    EXPECT_EQ(text(MIN_SCALE), "0MB");
    EXPECT_EQ(text(MAX_SCALE), "128MB");
    EXPECT_NEAR(needleDegrees(), 47.4609375, 1e-4);
}

TEST_F(SysInfoViewTest, AFailedMemoryReadingKeepsTheLastFigures)
{
    setMemory(128, 20);
    EXPECT_EQ(text(MEM_LINE), "freeMem20.00MB totalMem128MB");
    const double needle = needleDegrees();
    for (Call call : {Call::PhysicalMemory, Call::PageCounts}) {
        // The page must have had one good reading by now, or there would be no figures to keep.
        // Total memory and page counts are separate calls, and a failure of either leaves the
        // line, the scale and the needle as they were.
        fake.fail(call, {EMFILE, "Too many open files"}, 1);
        testing::internal::CaptureStderr();
        page().UpdateSysInfo();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(text(MEM_LINE), "freeMem20.00MB totalMem128MB");
        EXPECT_EQ(text(MAX_SCALE), "128MB");
        EXPECT_NEAR(needleDegrees(), needle, 1e-4);
    }
}

TEST_F(SysInfoViewTest, LargeDeviceScalesToItsOwnTotal)
{
    // A 16 GB machine with half its memory free: upright, not pinned past
    // the end of a 128 MB scale.
    setMemory(16384, 8192);
    EXPECT_EQ(text(MEM_LINE), "freeMem8192.00MB totalMem16384MB");
    EXPECT_EQ(text(MAX_SCALE), "16384MB");
    EXPECT_NEAR(needleDegrees(), 0.0, 1e-4);

    setMemory(16384, 16384);
    page().UpdateSysInfo();
    EXPECT_NEAR(needleDegrees(), -75.0, 1e-4);
}

TEST_F(SysInfoViewTest, TopThreeLeaveOutTheProgramAndItsCompanion)
{
    setMemory(128, 40);
    // The two largest tasks are the ones left out, and their names differ in letter case from
    // those used elsewhere; launchd is the fourth that remains and gets no row.
    fake.addTask(makeTask(10, "velmark_1", 50));
    fake.addTask(makeTask(11, "BRIXSERVER", 40));
    fake.addTask(makeTask(12, "SpringBoard", 12.5));
    fake.addTask(makeTask(13, "mediaserverd", 8));
    fake.addTask(makeTask(14, "configd", 4.25));
    fake.addTask(makeTask(15, "launchd", 1));
    const char* names[] = {"SpringBoard", "mediaserverd", "configd"};
    const char* sizes[] = {"12.50MB", "8.00MB", "4.25MB"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(text(TOP_NAMES[row]), names[row]);
        EXPECT_EQ(text(TOP_SIZES[row]), sizes[row]);
    }
}

TEST_F(SysInfoViewTest, FewerProcessesLeaveTheLaterRowsBlank)
{
    setMemory(128, 40);
    fake.addTask(makeTask(12, "SpringBoard", 12.5));
    fake.addTask(makeTask(13, "configd", 2));
    page();
    // The second row was filled when the page was made, so the refresh has to clear it, not just
    // skip it.
    fake.removeTask(13);
    page().UpdateSysInfo();
    EXPECT_EQ(text(TOP_NAMES[0]), "SpringBoard");
    EXPECT_EQ(text(TOP_NAMES[1]), "");
    EXPECT_EQ(text(TOP_SIZES[1]), "");
    EXPECT_EQ(text(TOP_NAMES[2]), "");
}

TEST_F(SysInfoViewTest, FreeMemoryCountsTheProgramsOwnWholeMegabytes)
{
    setMemory(128, 20);
    fake.addTask(makeTask(30, "Velmark_1", 3.9));
    // 20 + 3.9 would be 23.9; the result is 23, so the fraction is dropped and not rounded.
    EXPECT_EQ(page().retMemFree(), 23);

    // Read at the last refresh, not now.
    setMemory(128, 60);
    EXPECT_EQ(page().retMemFree(), 23);

    fake.removeTask(30);
    page().UpdateSysInfo();
    EXPECT_EQ(page().retMemFree(), 60);
}

TEST_F(SysInfoViewTest, CleanEndsTheBlackListedAndDoesNotRefresh)
{
    setMemory(128, 20);
    fake.addTask(makeTask(40, "Tracker-Miner", 30));
    fake.addTask(makeTask(41, "sshd", 2));
    page();
    EXPECT_EQ(text(TOP_NAMES[0]), "Tracker-Miner");

    // The return value matches the one signal sent: the black-listed task gets SIGKILL and sshd
    // gets none.
    EXPECT_EQ(page().CleanProc(), 1);
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{40, SIGKILL}}));
    EXPECT_EQ(text(TOP_NAMES[0]), "Tracker-Miner") << "the controller refreshes after its wait";
}

TEST_F(SysInfoViewTest, ButtonsSendTheirCommandsUpAndMessagesStopHere)
{
    setMemory(128, 20);
    toolkit::View& native = *page().getView();
    toolkit::Button* clean = buttonTitled(native, "OneKeyClean");
    toolkit::Button* list = buttonTitled(native, "");
    ASSERT_NE(clean, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(clean->frame(), Rect(80, 321, 160, 40));
    EXPECT_EQ(list->frame(), Rect(19, 181, 282, 21));

    ASSERT_TRUE(toolkit::TestDriver::releaseButtonInside(*clean));
    ASSERT_TRUE(toolkit::TestDriver::releaseButtonInside(*list));
    EXPECT_EQ(m_app.commands,
              (std::vector<ReceivedCommand>{{"clean", {}, 0, 0}, {"showProcList", {}, 0, 0}}));

    page().OnMessage(WM_TOUCHUP, 0, 0);
    EXPECT_TRUE(m_app.messages.empty());
}

} // namespace

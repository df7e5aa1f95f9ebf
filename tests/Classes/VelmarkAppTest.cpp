#include "Classes/VelmarkApp.h"

#include "Classes/MainView.h"
#include "Classes/MoreInfoView.h"
#include "Classes/ProcessInfoView.h"
#include "Classes/SysInfoView.h"

#include "ScreenTestSupport.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/ButtonBar.h"
#include "iPhoneLib/OS2X/NavBar.h"
#include "iPhoneLib/OS2X/ProgressHUD.h"

#include "Platform/Kernel/LockedKernel.h"

#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/NavigationBar.h"
#include "Platform/Toolkit/NavigationItem.h"
#include "Platform/Toolkit/SearchBar.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/TabBarItem.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

namespace {

using namespace screen_test;
using kernel::FakeKernel;
using toolkit::Rect;
using toolkit::TestDriver;

// The program launched on the fake kernel with the source tree's bundle
// (its layout files and lists; no compiled string tables, so texts are keys),
// or with the lists file at procListPath.
class VelmarkAppTest : public ScreenTest
{
protected:
    explicit VelmarkAppTest(const StringData& procListPath = StringData())
        : m_locked(fake), m_velmark(m_locked), m_native(toolkit::makeRef<PApplication>())
    {
        toolkit::Bundle::setMainPath(VELMARK_SOURCE_BUNDLE);
        if (!procListPath.isEmpty())
            m_velmark.setProcListPath(procListPath);
        setMemory(128, 20);
        fake.addTask(makeTask(1, "systemd", 6));        // white-listed
        fake.addTask(makeTask(300, "tumblerd", 9));     // black-listed
        fake.addTask(makeTask(301, "worker", 12));
        fake.addTask(makeTask(302, "Velmark_1", 3));

        g_app = &m_velmark;
        m_root.create({0, 20, 320, 480}, nullptr);
        m_velmark.setMainView(&m_root);
        m_native->applicationDidFinishLaunching(*m_native);
        m_loop.runUntilIdle();
    }
    ~VelmarkAppTest() override
    {
        g_UIApp = nullptr;
        g_app = &m_app;
    }

    // Lets the clean's background work end and its result reach the loop.
    void finishWork()
    {
        ASSERT_TRUE(m_loop.waitForBackgroundWork(std::chrono::seconds(10))) << "the clean never finished";
        m_loop.runUntilIdle();
    }
    // The waiting overlay's text while it is on screen, else empty.
    std::string workingText()
    {
        PProgressHUD* hud = m_velmark.getWorkingHUD()->getHudView();
        return hud->superview() ? hud->getText() : std::string();
    }

    toolkit::TabBar& tabBar() { return *nativesOf<toolkit::TabBar>(*m_root.getView()).at(0); }
    int selectedTab()
    {
        const auto& items = tabBar().items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The selected item is found by identity, so the result is its position from the left,
            // or -1 when no item is selected.
            if (items[i].get() == tabBar().selectedItem())
                return static_cast<int>(i);
        }
        return -1;
    }
    std::string barTitle() { return m_velmark.getNavBar()->getNavBarView()->topItem()->title(); }
    void send(const char* command, unsigned wparam = 0)
    {
        m_velmark.OnCommand(command, {}, wparam, 0);
        // The loop is run until idle so that work a command has queued is done before the test
        // looks at the result.
        m_loop.runUntilIdle();
    }
    void tapTab(std::size_t index)
    {
        // A failed ASSERT leaves just this helper, and the calling test goes on; the checks that
        // follow there then fail as well.
        ASSERT_TRUE(TestDriver::selectTab(tabBar(), index));
        m_loop.runUntilIdle();
    }
    // A refresh of either page asks the kernel for its task ids once, so a difference in this
    // count tells how many refreshes took place.
    int walks() { return fake.callCount(FakeKernel::Call::TaskIds); }
    const toolkit::Animation* containerTransition()
    {
        // Null means that no transition was put on the container, which is how the tests tell a
        // page shown at once from one pushed in.
        return m_velmark.getPageContainer()->getView()->layer().animation("transitionViewAnimation");
    }

    template <class Dialog>
    Dialog* shownDialog()
    {
        // A dialog can be in the window's tree without being visible, so hidden ones are passed
        // over and null means that none is on show.
        for (Dialog* dialog : nativesOf<Dialog>(*m_native->window())) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    std::vector<std::string> buttonsOf(const toolkit::ButtonDialog& dialog)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < dialog.numberOfButtons(); ++i)
            titles.push_back(dialog.buttonTitle(i));
        return titles;
    }
    void pressSheet(int index)
    {
        // Checked first, because the next line dereferences the sheet that is found. The loop then
        // runs, so whatever the button sets off has finished on return.
        ASSERT_NE(shownDialog<toolkit::ActionSheet>(), nullptr);
        TestDriver::pressSheetButton(*shownDialog<toolkit::ActionSheet>(), index);
        m_loop.runUntilIdle();
    }
    void pressAlert(int index)
    {
        ASSERT_NE(shownDialog<toolkit::AlertView>(), nullptr);
        TestDriver::pressAlertButton(*shownDialog<toolkit::AlertView>(), index);
        m_loop.runUntilIdle();
    }

    ProcessInfoView& processPage() { return *m_velmark.getProcessInfoView(); }
    toolkit::TableView& processTable() { return *nativesOf<toolkit::TableView>(*processPage().getView()).at(0); }
    std::vector<std::string> listedNames()
    {
        std::vector<std::string> names;
        // The first label of each row is its process's name.
        int i = 0;
        // A row has four labels. The counter moves for labels alone, since && stops at other
        // children, so labels 0, 4, 8 and so on are the names, in the order listed.
        for (const toolkit::Ref<toolkit::View>& child : processTable().subviews()) {
            if (auto* label = dynamic_cast<toolkit::Label*>(child.get()); label && i++ % 4 == 0)
                names.push_back(label->text());
        }
        return names;
    }

    // The listed row whose details begin "ID:<pid> ", or -1.
    int rowOf(kernel::Pid pid)
    {
        // The blank at the end keeps one id from matching a longer one: a search for 30 must not
        // stop at "ID:300 ".
        const std::string details = "ID:" + std::to_string(pid) + " ";
        int i = 0;
        for (const toolkit::Ref<toolkit::View>& child : processTable().subviews()) {
            auto* label = dynamic_cast<toolkit::Label*>(child.get());
            if (!label)
                continue;
            // The details are the second of a row's four labels, so label 9 gives 9 % 4 = 1 and
            // belongs to row 9 / 4 = 2.
            if (i % 4 == 1 && label->text().starts_with(details))
                return i / 4;
            ++i;
        }
        return -1;
    }
    // Taps the row of pid, then the kill button: the sheet or the notice shows.
    void pressKillFor(kernel::Pid pid)
    {
        const int row = rowOf(pid);
        // Without this check a missing process would give -1, which turns into a huge index in the
        // cast below.
        ASSERT_GE(row, 0) << "no row shows " << pid;
        TestDriver::selectRow(processTable(), static_cast<std::size_t>(row));
        ASSERT_TRUE(TestDriver::releaseButtonInside(*buttonTitled(*processPage().getView(), "CloseCurProc")));
        m_loop.runUntilIdle();
    }
    void expectNotice(const std::string& title, const std::string& message)
    {
        const toolkit::AlertView* notice = shownDialog<toolkit::AlertView>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->title(), title);
        EXPECT_EQ(notice->message(), message);
        EXPECT_EQ(buttonsOf(*notice), (std::vector<std::string>{"close"}));
    }

    kernel::LockedKernel m_locked;
    // Members are destroyed from the last to the first: the native application goes, then the root
    // view, and the app itself last, after the views it was given.
    VelmarkApp m_velmark;
    CView m_root;
    toolkit::Ref<PApplication> m_native;
};

TEST_F(VelmarkAppTest, StartShowsTheMemoryPageInTheFrameAtOnce)
{
    // The bars and the container fill the frame without a gap: the top bar ends at 44, the
    // container at 44 + 367 = 411, and the tab bar at 411 + 49 = 460.
    EXPECT_EQ(m_velmark.getButtonBar()->getView()->frame(), Rect(0, 411, 320, 49));
    EXPECT_EQ(tabBar().items().size(), 3u);
    EXPECT_EQ(selectedTab(), 0);
    EXPECT_EQ(m_velmark.getNavBar()->getView()->frame(), Rect(0, 0, 320, 44));
    EXPECT_EQ(barTitle(), "AppTitle");
    toolkit::Button* update = buttonTitled(*m_velmark.getNavBar()->getView(), "Update");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->frame(), Rect(260, 5, 50, 34));
    EXPECT_EQ(m_velmark.getPageContainer()->getView()->frame(), Rect(0, 44, 320, 367));

    SysInfoView* memory = m_velmark.getSysInfoView();
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->getView()->superview(), m_velmark.getPageContainer()->getView());
    // The first page has nothing to replace, so it is put up without a transition.
    EXPECT_EQ(containerTransition(), nullptr);
    EXPECT_EQ(m_velmark.getPage(), 0);
    EXPECT_EQ(m_velmark.getProcessInfoView(), nullptr) << "made on first use";
    EXPECT_EQ(m_velmark.getSkinDir(), StringData(VELMARK_SOURCE_BUNDLE "/skins/"));
}

TEST_F(VelmarkAppTest, TabsSwitchPagesFirstAtOnceThenPushed)
{
    tapTab(1);
    ProcessInfoView* list = m_velmark.getProcessInfoView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getView()->superview(), m_velmark.getPageContainer()->getView());
    EXPECT_EQ(containerTransition(), nullptr) << "the container had no page of its own yet";
    EXPECT_EQ(barTitle(), "MemUseTitle");
    EXPECT_EQ(m_velmark.getPage(), 1);
    EXPECT_FALSE(listedNames().empty());

    // Counted after the first switch, so the walk that filled the new list is not mixed with what
    // the next command does.
    const int walksBefore = walks();
    send("memList");
    EXPECT_EQ(walks(), walksBefore) << "already shown: no refresh";

    tapTab(0);
    ASSERT_NE(containerTransition(), nullptr);
    // The push follows the order of the tabs: going back to tab 0 comes from the left, and going
    // on to tab 1 comes from the right.
    EXPECT_EQ(containerTransition()->describe().subtype, "fromLeft");
    EXPECT_EQ(barTitle(), "AppTitle");
    EXPECT_EQ(m_velmark.getPage(), 0);
    EXPECT_EQ(walks(), walksBefore + 1) << "the memory page refreshed";

    m_loop.advanceBy(toolkit::seconds(1));
    const int walksOnMemory = walks();
    // Sending the command of the page already on show must cost nothing, not even a reading of the
    // tasks.
    send("memClean");
    EXPECT_EQ(walks(), walksOnMemory) << "already shown: nothing";

    tapTab(1);
    ASSERT_NE(containerTransition(), nullptr);
    EXPECT_EQ(containerTransition()->describe().subtype, "fromRight");
}

// The container swaps nothing while it moves a page in, so a tab tapped
// then is refused: the tab bar, the title and the page shown name one page
// once the transition has ended, whenever in it the tap came.
TEST_F(VelmarkAppTest, ATabTappedDuringATransitionLeavesTabTitleAndPageInStep)
{
    const auto shownPage = [this] {
        const toolkit::View* shown = dynamic_cast<TransitionView&>(*m_velmark.getPageContainer()->getView()).curView();
        return shown == m_velmark.getSysInfoView()->getView() ? 0 : shown == processPage().getView() ? 1 : -1;
    };
    const std::string titles[] = {"AppTitle", "MemUseTitle"};
    tapTab(1);  // at once: the container had no page of its own yet
    for (const int from : {1, 0}) {
        for (const int intoMs : {0, 50, 150, 250, 320}) {
            SCOPED_TRACE("from page " + std::to_string(from) + ", " + std::to_string(intoMs) + " ms in");
            if (shownPage() != from) {
                tapTab(from);
                m_loop.advanceBy(std::chrono::seconds(1));
            }
            ASSERT_EQ(shownPage(), from);
            tapTab(1 - from);
            ASSERT_TRUE(m_velmark.getPageContainer()->isTransitioning());
            m_loop.advanceBy(std::chrono::milliseconds(intoMs));
            tapTab(from);
            EXPECT_EQ(selectedTab(), 1 - from) << "the highlight stays on the page moving in";
            m_loop.advanceBy(std::chrono::seconds(1));
            ASSERT_FALSE(m_velmark.getPageContainer()->isTransitioning());
            EXPECT_EQ(shownPage(), 1 - from);
            EXPECT_EQ(selectedTab(), 1 - from);
            EXPECT_EQ(barTitle(), titles[1 - from]);
            EXPECT_EQ(m_velmark.getPage(), 1 - from);
        }
    }
}

TEST_F(VelmarkAppTest, UpdateRefreshesThePageOnShow)
{
    // At 50 MB the new task is larger than the others, so it takes the first row as soon as the
    // memory page refreshes.
    fake.addTask(makeTask(303, "latecomer", 50));
    send("update");
    EXPECT_EQ(textAt(*m_velmark.getSysInfoView()->getView(), {30, 208, 150, 34}), "latecomer");

    send("showProcList");
    EXPECT_EQ(selectedTab(), 1) << "the memory page's list button moves the highlight";
    EXPECT_EQ(m_velmark.getPage(), 1);
    fake.addTask(makeTask(304, "another", 60));
    // The same command now refreshes the list instead, where 60 MB puts the new task in front of
    // the 50 MB one added earlier.
    send("update");
    EXPECT_EQ(listedNames().front(), "another");
}

TEST_F(VelmarkAppTest, CleanConfirmedReportsTheMegabytesGained)
{
    struct Row {
        double freeAfterMB;
        std::string title;
        std::vector<std::string> buttons;
    };
    const Row rows[] = {
        {24, "cleanMemCount4MB", {"confirm"}},
        {23, "cleanMemNote", {"selfClean", "close"}},
        {15, "cleanMemNote", {"selfClean", "close"}},  // others grew meanwhile
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title + " " + std::to_string(row.freeAfterMB));
        setMemory(128, 20);
        fake.addTask(makeTask(300, "tumblerd", 9));
        send("update");

        send("clean");
        toolkit::ActionSheet* sheet = shownDialog<toolkit::ActionSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), "cleanAlertTitle");
        EXPECT_EQ(buttonsOf(*sheet), (std::vector<std::string>{"confirm", "cancel"}));

        setMemory(128, row.freeAfterMB);
        pressSheet(0);
        EXPECT_EQ(workingText(), "cleanWorking");
        finishWork();
        EXPECT_EQ(fake.signalsSent().back(), (std::pair<kernel::Pid, int>{300, SIGKILL}));
        const int walksBefore = walks();
        m_loop.advanceBy(std::chrono::milliseconds(999));
        EXPECT_EQ(walks(), walksBefore) << "the figures wait a second for the system";
        EXPECT_EQ(shownDialog<toolkit::AlertView>(), nullptr);
        EXPECT_EQ(workingText(), "cleanWorking");
        m_loop.advanceBy(std::chrono::milliseconds(1));
        EXPECT_EQ(workingText(), "") << "the result is on screen";

        toolkit::AlertView* notice = shownDialog<toolkit::AlertView>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->title(), row.title);
        EXPECT_EQ(buttonsOf(*notice), row.buttons);
        pressAlert(0);
    }
    // The last notice's first button led to the process list.
    EXPECT_EQ(m_velmark.getPage(), 1);
    EXPECT_EQ(selectedTab(), 1);
}

// A lists file the program cannot use, made before the program starts.
struct BrokenListsFile
{
    enum Kind { Typo, Truncated, Fifo };
    explicit BrokenListsFile(Kind kind)
    {
        const std::string sound = "<processList><blackList><processName>tumblerd</processName></blackList>"
                                  "<whiteList><processName>systemd</processName></whiteList></processList>";
        if (kind == Fifo) {
            path = dir.path("ProcList.xml");
            ::mkfifo(path.getData(), 0644);
        } else if (kind == Typo) {
            std::string typo = sound;
            typo.replace(typo.rfind("</processName>"), 14, "</processname>");
            path = dir.write("ProcList.xml", typo);
        } else {
            path = dir.write("ProcList.xml", sound.substr(0, sound.size() - 30));
        }
    }
    TempDir dir;
    StringData path;
};

class VelmarkAppBrokenListsTest : private BrokenListsFile,
                                  public VelmarkAppTest,
                                  public ::testing::WithParamInterface<BrokenListsFile::Kind>
{
protected:
    VelmarkAppBrokenListsTest() : BrokenListsFile(GetParam()), VelmarkAppTest(BrokenListsFile::path) {}

    void expectEndingOffNotice()
    {
        const toolkit::AlertView* notice = shownDialog<toolkit::AlertView>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->title(), "endingOffTitle");
        const std::string lead = std::string("endingOffMessage") + BrokenListsFile::path.getData() + ": ";
        EXPECT_EQ(notice->message().rfind(lead, 0), 0u) << notice->message();
        EXPECT_EQ(shownDialog<toolkit::ActionSheet>(), nullptr);
        pressAlert(0);
    }
};

// Without its white list nothing is known to be safe to end: the screen
// says so at once, refuses every kill and clean with that notice, and still
// shows the figures and the processes.
TEST_P(VelmarkAppBrokenListsTest, EndsNothingAndSaysWhy)
{
    expectEndingOffNotice();
    send("clean");
    expectEndingOffNotice();
    send("confirmClean");  // a confirmation from before cannot get past either
    expectEndingOffNotice();
    EXPECT_EQ(textAt(*m_velmark.getSysInfoView()->getView(), {30, 208, 150, 34}), "worker");

    tapTab(1);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"worker", "tumblerd", "systemd"}));
    for (const kernel::Pid pid : {1, 300, 301}) {
        SCOPED_TRACE(pid);
        pressKillFor(pid);
        expectEndingOffNotice();
        send("confirmKill");
        expectEndingOffNotice();
    }
    EXPECT_TRUE(fake.signalsSent().empty());
    EXPECT_EQ(fake.callCount(FakeKernel::Call::FillAndRelease), 0);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"worker", "tumblerd", "systemd"}));
}

std::string brokenListsName(const ::testing::TestParamInfo<BrokenListsFile::Kind>& info)
{
    const char* names[] = {"Typo", "Truncated", "Fifo"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Lists, VelmarkAppBrokenListsTest,
                         ::testing::Values(BrokenListsFile::Typo, BrokenListsFile::Truncated, BrokenListsFile::Fifo),
                         brokenListsName);

TEST_F(VelmarkAppTest, CleanCancelledDoesNothing)
{
    send("clean");
    // The sheet's buttons are "confirm" at 0 and "cancel" at 1.
    pressSheet(1);
    EXPECT_TRUE(fake.signalsSent().empty());
    EXPECT_EQ(shownDialog<toolkit::AlertView>(), nullptr);
}

TEST_F(VelmarkAppTest, KillAfterConfirmationOrTheWhiteListNotice)
{
    tapTab(1);
    const std::vector<std::string> names = listedNames();
    ASSERT_EQ(names, (std::vector<std::string>{"worker", "tumblerd", "systemd"}));
    toolkit::Button& kill = *buttonTitled(*processPage().getView(), "CloseCurProc");
    EXPECT_FALSE(kill.isEnabled());

    // systemd: the notice, and no confirmation.
    TestDriver::selectRow(processTable(), 2);
    EXPECT_TRUE(kill.isEnabled());
    ASSERT_TRUE(TestDriver::releaseButtonInside(kill));
    m_loop.runUntilIdle();
    EXPECT_EQ(shownDialog<toolkit::ActionSheet>(), nullptr);
    ASSERT_NE(shownDialog<toolkit::AlertView>(), nullptr);
    EXPECT_EQ(shownDialog<toolkit::AlertView>()->title(), "noteViewTitle");
    EXPECT_EQ(buttonsOf(*shownDialog<toolkit::AlertView>()), (std::vector<std::string>{"close"}));
    pressAlert(0);
    EXPECT_TRUE(fake.signalsSent().empty());

    // worker: confirmed, ended, and gone from the list after the wait.
    TestDriver::selectRow(processTable(), 0);
    ASSERT_TRUE(TestDriver::releaseButtonInside(kill));
    m_loop.runUntilIdle();
    ASSERT_NE(shownDialog<toolkit::ActionSheet>(), nullptr);
    EXPECT_EQ(shownDialog<toolkit::ActionSheet>()->title(), "killAlertTitle");
    pressSheet(0);
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{301, SIGKILL}}));
    EXPECT_EQ(workingText(), "killWorking");
    m_loop.advanceBy(std::chrono::milliseconds(999));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"worker", "tumblerd", "systemd"})) << "a second for the system";
    m_loop.advanceBy(std::chrono::milliseconds(1));
    EXPECT_EQ(workingText(), "");
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"tumblerd", "systemd"}));
    EXPECT_FALSE(buttonTitled(*processPage().getView(), "CloseCurProc")->isEnabled());
}

TEST_F(VelmarkAppTest, KillEndsTheChosenRowsProcessNotTheFirstOfItsName)
{
    fake.addTask(makeTask(303, "worker", 4));
    tapTab(1);
    pressKillFor(303);
    const toolkit::ActionSheet* sheet = shownDialog<toolkit::ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "killAlertTitle");
    EXPECT_EQ(sheet->message(), "killAlertMessageworker (ID:303)");
    pressSheet(0);
    m_loop.advanceBy(toolkit::seconds(1));
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{303, SIGKILL}}));
    EXPECT_NE(fake.task(301), nullptr) << "the other worker lives";
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"worker", "tumblerd", "systemd"}));
    EXPECT_EQ(shownDialog<toolkit::AlertView>(), nullptr) << "an ended process needs no notice";
}

TEST_F(VelmarkAppTest, AProcessGoneWhileTheSheetIsOpenEndsNothingAndTheUserIsTold)
{
    struct Case {
        const char* what;
        void (*change)(FakeKernel&, kernel::Pid);
    };
    // The three changes cover an id that is free, an id reused, and a name reused under the next
    // id. A check by id alone would miss the second, and a search by name would go wrong in the
    // third.
    const Case cases[] = {
        {"it ended", [](FakeKernel& kernel, kernel::Pid pid) { kernel.removeTask(pid); }},
        {"its id went to another of its name",
         [](FakeKernel& kernel, kernel::Pid pid) {
             kernel::TaskInfo later = makeTask(pid, "worker", 30);
             // Id and name stay the same here, so the start time is what tells the later process
             // from the one chosen.
             later.startTime += 5000;
             kernel.addTask(later);
         }},
        {"another of its name started",
         [](FakeKernel& kernel, kernel::Pid pid) {
             kernel.removeTask(pid);
             kernel.addTask(makeTask(pid + 1, "worker", 30));
         }},
    };
    tapTab(1);
    kernel::Pid pid = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.addTask(makeTask(pid, "worker", 30));
        // The list page is already on show, so it must be refreshed before the new process has a
        // row to tap.
        send("update");
        pressKillFor(pid);
        ASSERT_NE(shownDialog<toolkit::ActionSheet>(), nullptr);
        // Must come after the sheet has opened and before it is confirmed, as that gap is what the
        // test is about.
        c.change(fake, pid);
        pressSheet(0);
        EXPECT_TRUE(fake.signalsSent().empty());
        expectNotice("killGoneTitle", "killAlertMessageworker (ID:" + std::to_string(pid) + ")");
        // In the second case the id is in use again, so its row is there; in the other two neither
        // the task nor the row exists.
        EXPECT_EQ(rowOf(pid) >= 0, fake.task(pid) != nullptr) << "the list shows what runs now";
        pressAlert(0);
        // Steps of 10 keep clear of what a round leaves behind, such as the task at pid + 1.
        pid += 10;
    }
}

TEST_F(VelmarkAppTest, TheWhiteListProtectsTheExactNameOfTheChosenProcessOnly)
{
    fake.addTask(makeTask(20, "sshd", 2));  // white-listed
    fake.addTask(makeTask(21, "SSHD", 1));  // a user's own, not on the list
    tapTab(1);
    // The match is exact in letter case: sshd gets the notice at once, while SSHD below gets the
    // confirmation and can be ended.
    pressKillFor(20);
    EXPECT_EQ(shownDialog<toolkit::ActionSheet>(), nullptr);
    expectNotice("noteViewTitle", "");
    pressAlert(0);

    pressKillFor(21);
    ASSERT_NE(shownDialog<toolkit::ActionSheet>(), nullptr);
    EXPECT_EQ(shownDialog<toolkit::ActionSheet>()->message(), "killAlertMessageSSHD (ID:21)");
    pressSheet(0);
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{21, SIGKILL}}));
    EXPECT_NE(fake.task(20), nullptr) << "sshd lives";
}

TEST_F(VelmarkAppTest, ARefusedSignalIsExplained)
{
    struct Case {
        base::Error error;
        std::string message;
    };
    // A missing permission is common enough to have its own text key; another error shows the
    // system's text unchanged.
    const Case cases[] = {
        {{EPERM, "pidfd_send_signal(301): Operation not permitted"}, "killNotPermitted"},
        {{ENOSYS, "pidfd_open(301): Function not implemented"}, "pidfd_open(301): Function not implemented"},
    };
    tapTab(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.text);
        // Set anew for each round, before the confirmation sends the signal. The task then
        // survives, and a refused signal is not recorded as sent.
        fake.fail(FakeKernel::Call::SignalTask, c.error, 1);
        pressKillFor(301);
        pressSheet(0);
        expectNotice("killFailedTitle", c.message);
        EXPECT_NE(fake.task(301), nullptr);
        EXPECT_GE(rowOf(301), 0) << "still listed";
        pressAlert(0);
    }
    EXPECT_TRUE(fake.signalsSent().empty());
}

TEST_F(VelmarkAppTest, SortSegmentsAndSearch)
{
    tapTab(1);
    toolkit::SegmentedControl& sort = *nativesOf<toolkit::SegmentedControl>(*processPage().getView()).at(0);
    // Segment 2 sorts by memory with the smallest first, and segment 0 with the largest first.
    // Segment 1 keeps whichever order was chosen last.
    TestDriver::pickSegment(sort, 2);
    m_loop.runUntilIdle();
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"systemd", "tumblerd", "worker"}));
    const int walksBefore = walks();
    TestDriver::pickSegment(sort, 1);
    m_loop.runUntilIdle();
    EXPECT_EQ(walks(), walksBefore + 1) << "the blank segment only refreshes";
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"systemd", "tumblerd", "worker"}));
    TestDriver::pickSegment(sort, 0);
    m_loop.runUntilIdle();
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"worker", "tumblerd", "systemd"}));

    toolkit::SearchBar& search = *nativesOf<toolkit::SearchBar>(*processPage().getView()).at(0);
    TestDriver::typeText(search, "ER");
    EXPECT_TRUE(search.isFirstResponder());
    TestDriver::pressSearch(search);
    m_loop.runUntilIdle();
    EXPECT_FALSE(search.isFirstResponder());
    // "ER" is found in "worker" and "tumblerd" whatever the letter case, but not in "systemd".
    // Pressing search also gives up the keyboard focus.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"worker", "tumblerd"}));

    TestDriver::typeText(search, "x");
    ASSERT_TRUE(TestDriver::pressCancel(search));
    m_loop.runUntilIdle();
    EXPECT_FALSE(search.isFirstResponder());
    m_velmark.OnCommand("sbTextChange", {}, 0, 0);  // without its text: ignored
    // Typing adds to the text already there, so "ER" and "x" make "ERx". Neither cancel nor the
    // command without its text clears the search string.
    EXPECT_STREQ(processPage().getSearchStr(), "ERx");
}

TEST_F(VelmarkAppTest, MoreCoversTheFrameUntilCancelledAndRestoresTheTab)
{
    tapTab(1);
    // Tab 2 lays a screen over the frame and does not replace the page, so page 1 stays underneath
    // and its tab has to be highlighted again on closing.
    tapTab(2);
    CMoreInfoView* more = m_velmark.getMoreInfoView();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->getView()->superview(), m_root.getView());
    EXPECT_EQ(more->getView()->frame(), Rect(0, 0, 320, 460));
    EXPECT_EQ(m_root.getView()->subviews().back().get(), more->getView()) << "in front of both bars";
    send("more");
    EXPECT_EQ(m_velmark.getMoreInfoView(), more) << "one at a time";

    // Its own cancel button: the screen is deleted from under the press,
    // which the sanitizer build checks.
    ASSERT_TRUE(TestDriver::releaseButtonInside(*more->getCancelButton()->getUIButton()));
    m_loop.runUntilIdle();
    EXPECT_EQ(m_velmark.getMoreInfoView(), nullptr);
    EXPECT_EQ(selectedTab(), 1);
    EXPECT_EQ(m_velmark.getPage(), 1) << "the process page is still shown";

    send("moreCancel");  // again, with nothing open
    EXPECT_EQ(selectedTab(), 1);
}

TEST_F(VelmarkAppTest, UnknownCommandsAreIgnored)
{
    // Names the pages and dialogs use among themselves, a near miss of a
    // real command, and nothing at all: the controller takes each (so it
    // goes no further) and does nothing with it.
    const struct {
        const char* name;
        std::vector<StringData> params;
    } commands[] = {
        {"cancel", {}},
        {"nothingAtAll", {"x"}},
        {"Update", {}},
        {"Clean", {}},
        {"killproc", {"1"}},
        {"", {}},
    };
    const int walksBefore = walks();
    const std::string titleBefore = barTitle();
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        EXPECT_TRUE(m_velmark.OnCommand(command.name, command.params, 1, 2));
        m_loop.runUntilIdle();
        EXPECT_EQ(walks(), walksBefore);
        EXPECT_EQ(m_velmark.getPage(), 0);
        EXPECT_EQ(selectedTab(), 0);
        EXPECT_EQ(barTitle(), titleBefore);
        EXPECT_EQ(shownDialog<toolkit::ActionSheet>(), nullptr);
        EXPECT_EQ(shownDialog<toolkit::AlertView>(), nullptr);
        EXPECT_TRUE(fake.signalsSent().empty());
    }
}

} // namespace

namespace {

TEST_F(VelmarkAppTest, NeitherTheKillNorTheCleanPausesTheMainLoop)
{
    // Failed table reads and a refused block make the core wait between
    // its retries: on the clean's own thread, never on the main loop's.
    const std::thread::id mainThread = std::this_thread::get_id();
    int pausesOnMain = 0;
    fake.whileSleeping = [&](std::chrono::seconds) { pausesOnMain += std::this_thread::get_id() == mainThread; };
    fake.fail(FakeKernel::Call::ProcessTable, {EIO, "sysctl: I/O error"}, 2);
    fake.fail(FakeKernel::Call::FillAndRelease, {ENOMEM, "no memory"}, 1);
    send("clean");
    pressSheet(0);
    finishWork();
    EXPECT_EQ(fake.sleeps().size(), 3u) << "two table reads and one block retried";
    EXPECT_EQ(pausesOnMain, 0);
    EXPECT_EQ(fake.signalsSent().back(), (std::pair<kernel::Pid, int>{300, SIGKILL}));
    m_loop.advanceBy(toolkit::seconds(1));
    ASSERT_NE(shownDialog<toolkit::AlertView>(), nullptr) << "the result a second later";
    pressAlert(1);

    tapTab(1);
    pressKillFor(301);
    pressSheet(0);
    EXPECT_EQ(fake.sleeps().size(), 3u) << "the kill's second is a timer";
    m_loop.advanceBy(std::chrono::milliseconds(999));
    EXPECT_GE(rowOf(301), 0);
    m_loop.advanceBy(std::chrono::milliseconds(1));
    EXPECT_EQ(rowOf(301), -1);
    EXPECT_EQ(pausesOnMain, 0);
}

TEST_F(VelmarkAppTest, InputWhileWorkIsUnderWayIsServedAndStartsNoSecondJob)
{
    tapTab(1);
    pressKillFor(301);
    pressSheet(0);
    ASSERT_EQ(workingText(), "killWorking");
    // A tap on the old list chooses a row; the refresh then voids it.
    TestDriver::selectRow(processTable(), 0);
    m_loop.runUntilIdle();
    toolkit::Button& kill = *buttonTitled(*processPage().getView(), "CloseCurProc");
    EXPECT_TRUE(kill.isEnabled());
    ASSERT_TRUE(TestDriver::releaseButtonInside(kill));
    m_loop.runUntilIdle();
    EXPECT_EQ(shownDialog<toolkit::ActionSheet>(), nullptr) << "one kill at a time";
    m_loop.advanceBy(toolkit::seconds(1));
    EXPECT_FALSE(kill.isEnabled());
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{301, SIGKILL}}));
}

TEST_F(VelmarkAppTest, ARowTapDeliveredBetweenOkAndTheKillLeavesTheSheetsProcessTheOneEnded)
{
    fake.addTask(makeTask(303, "other", 4));
    tapTab(1);
    pressKillFor(301);
    ASSERT_EQ(shownDialog<toolkit::ActionSheet>()->message(), "killAlertMessageworker (ID:301)");
    // OK posts the kill; a tap on another row is handled before it arrives.
    TestDriver::pressSheetButton(*shownDialog<toolkit::ActionSheet>(), 0);
    ASSERT_TRUE(TestDriver::selectRow(processTable(), static_cast<std::size_t>(rowOf(303))));
    m_loop.runUntilIdle();
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{301, SIGKILL}}));
    EXPECT_NE(fake.task(303), nullptr);
}

// Live mode on the fake kernel: a tick every 2 seconds of test clock.
class VelmarkLiveTest : public VelmarkAppTest
{
protected:
    VelmarkLiveTest() { m_velmark.setLiveInterval(2); }

    void tick() { m_loop.advanceBy(toolkit::seconds(2)); }
    toolkit::Button& killButton() { return *buttonTitled(*processPage().getView(), "CloseCurProc"); }
};

TEST_F(VelmarkLiveTest, TheMemoryPageRefreshesItself)
{
    fake.addTask(makeTask(303, "latecomer", 50));
    const int walksBefore = walks();
    m_loop.advanceBy(toolkit::seconds(1.9));
    EXPECT_EQ(walks(), walksBefore);
    m_loop.advanceBy(toolkit::seconds(0.1));
    EXPECT_EQ(walks(), walksBefore + 1);
    EXPECT_EQ(textAt(*m_velmark.getSysInfoView()->getView(), {30, 208, 150, 34}), "latecomer");
}

TEST_F(VelmarkLiveTest, TheProcessListKeepsTheChosenRowTheScrollAndTheSearch)
{
    for (kernel::Pid pid = 500; pid < 520; ++pid)
        fake.addTask(makeTask(pid, "filler", 1));
    tapTab(1);
    m_loop.advanceBy(toolkit::seconds(1));  // the page has moved in
    const int chosen = rowOf(301);
    ASSERT_TRUE(TestDriver::selectRow(processTable(), static_cast<std::size_t>(chosen)));
    m_loop.runUntilIdle();
    ASSERT_TRUE(TestDriver::scroll(processTable(), {0, 120}));
    toolkit::SearchBar& search = *nativesOf<toolkit::SearchBar>(*processPage().getView()).at(0);
    TestDriver::typeText(search, "wor");

    // A bigger process comes first in memory order: the chosen one moves down.
    fake.addTask(makeTask(600, "newcomer", 100));
    toolkit::TableView* table = &processTable();
    tick();
    EXPECT_EQ(&processTable(), table) << "the same list, refreshed in place";
    EXPECT_EQ(listedNames().front(), "newcomer");
    EXPECT_EQ(rowOf(301), chosen + 1);
    EXPECT_EQ(processTable().selectedRow(), std::optional<std::size_t>(chosen + 1));
    EXPECT_TRUE(killButton().isEnabled());
    EXPECT_EQ(processTable().contentOffset().y, 120);
    EXPECT_EQ(search.text(), "wor");

    // The chosen process is still the one a kill names.
    ASSERT_TRUE(TestDriver::releaseButtonInside(killButton()));
    m_loop.runUntilIdle();
    ASSERT_NE(shownDialog<toolkit::ActionSheet>(), nullptr);
    EXPECT_EQ(shownDialog<toolkit::ActionSheet>()->message(), "killAlertMessageworker (ID:301)");
    pressSheet(1);

    // Once it ended, nothing is chosen.
    fake.removeTask(301);
    tick();
    EXPECT_EQ(rowOf(301), -1);
    EXPECT_EQ(processTable().selectedRow(), std::nullopt);
    EXPECT_FALSE(killButton().isEnabled());
}

TEST_F(VelmarkLiveTest, ASearchResultStaysASearchResult)
{
    tapTab(1);
    toolkit::SearchBar& search = *nativesOf<toolkit::SearchBar>(*processPage().getView()).at(0);
    TestDriver::typeText(search, "work");
    TestDriver::pressSearch(search);
    m_loop.runUntilIdle();
    fake.addTask(makeTask(303, "worker", 4));
    fake.addTask(makeTask(304, "idle", 5));
    TestDriver::typeText(search, "x");  // typed, not yet searched for
    tick();
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"worker", "worker"}));
    EXPECT_EQ(search.text(), "workx");
}

TEST_F(VelmarkLiveTest, NothingIsRefreshedUnderADialogMoreATransitionOrWork)
{
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"the clean's sheet", [&] { send("clean"); }, [&] { pressSheet(1); }},
        {"a notice", [&] { m_velmark.showAlertView("note"); }, [&] { pressAlert(0); }},
        {"More", [&] { send("more"); }, [&] { send("moreCancel"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        const int walksBefore = walks();
        tick();
        tick();
        EXPECT_EQ(walks(), walksBefore) << "two intervals with it open";
        c.close();
        tick();
        EXPECT_EQ(walks(), walksBefore + 1) << "the next tick after it closed";
    }

    // The push of the memory page back in, with a tick in the middle.
    tapTab(1);
    m_velmark.setLiveInterval(2);
    m_loop.advanceBy(toolkit::seconds(1.9));
    tapTab(0);
    const int walksBefore = walks();
    m_loop.advanceBy(toolkit::seconds(0.1));
    ASSERT_TRUE(m_velmark.getPageContainer()->isTransitioning());
    m_loop.advanceBy(toolkit::seconds(1.9));
    EXPECT_EQ(walks(), walksBefore) << "the tick came during the transition";

    // The clean's overlay.
    send("clean");
    pressSheet(0);
    finishWork();
    const int walksWorking = walks();
    tick();
    EXPECT_EQ(walks(), walksWorking + 1) << "only the clean's own refresh";
    EXPECT_EQ(workingText(), "");
}

} // namespace

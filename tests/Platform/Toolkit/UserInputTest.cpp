/*
 * Checks which user input gets through to a page and which is refused. Inputs go through
 * UserInput, whose result says whether they were taken, while the delegates and targets write down
 * what they hear; the tests compare both, so a refused input that still had an effect would show.
 * A shown dialog holds back the page behind it, and an alert holds back the sheet below it. With
 * no dialog shown, a control still has to be enabled and reachable on the key window, and a row
 * has to be in view.
 */
#include "Platform/Toolkit/UserInput.h"

#include "Platform/Toolkit/Accelerometer.h"
#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/DebugLog.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/Switch.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/TableViewCell.h"
#include "Platform/Toolkit/Window.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace toolkit;

namespace {

// A process page in miniature: a page view holding a sort control, an End
// button and a list, on the key window. Everything that reaches the page's
// controls is written down in `heard`.
class UserInputTest : public ToolkitFixture,
                      public ControlTarget,
                      public TableViewDataSource,
                      public TableViewDelegate,
                      public ActionSheetDelegate,
                      public AlertViewDelegate,
                      public AccelerometerDelegate {
protected:
    UserInputTest()
    {
        window->addSubview(*page);
        for (View* view : {static_cast<View*>(sort.get()), static_cast<View*>(end.get()), static_cast<View*>(list.get())})
            page->addSubview(*view);
        // Listening for both events means that a touch getting through to the sort control is
        // noticed whichever of them it causes.
        sort->addTarget(this, ControlEvent::ValueChanged);
        sort->addTarget(this, ControlEvent::TouchUpInside);
        end->addTarget(this, ControlEvent::TouchUpInside);
        list->setDataSource(this);
        list->setDelegate(this);
        list->reloadData();
        window->makeKeyAndVisible();
        turn();
    }

    void controlEvent(Control& sender, ControlEvent) override
    {
        // Any sender but the sort control is written down as "end", including the separate buttons
        // that the test of unreachable controls makes.
        heard.push_back(&sender == sort.get() ? "sort" : "end");
    }
    std::size_t numberOfRows(TableView&) override { return 20; }
    Ref<TableViewCell> cellForRow(TableView&, std::size_t) override { return makeRef<TableViewCell>(); }
    void didSelectRow(TableView&, std::size_t row) override { heard.push_back("row " + std::to_string(row)); }
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override
    {
        heard.push_back("sheet " + std::to_string(index));
        // A second press that arrives while the first is handled.
        if (pressAgainWhileHandled) {
            // Runs inside the delegate call for the first button. Were this press taken, the
            // delegate would be called again before it had returned, and "sheet 1" would appear in
            // the list.
            EXPECT_FALSE(UserInput::pressDialogButton(sheet, 1));
        }
    }
    void alertViewClickedButtonAtIndex(AlertView&, int index) override { heard.push_back("alert " + std::to_string(index)); }
    void accelerometerDidAccelerate(const Acceleration&) override { heard.push_back("acceleration"); }

    Ref<ActionSheet> showSheet()
    {
        auto sheet = makeRef<ActionSheet>("End the selected process?", this, "Cancel", "End");
        sheet->showInView(*page);
        return sheet;
    }

    // Every way the page's controls can be operated, by a finger or by name.
    std::vector<std::pair<const char*, std::function<bool()>>> pageInputs()
    {
        // The inputs are returned as functions so that two tests can run the same list, once with
        // no dialog shown, when each must be taken, and once behind a sheet, when each must be
        // refused.
        return {
            {"tap on the sort control", [this] { return UserInput::tap(*sort, {10, 10}); }},
            {"tap at the sort control's place", [this] { return UserInput::tapAt({10, 10}); }},
            {"sort segment by name", [this] { return UserInput::pickSegment(*sort, 1); }},
            {"End pressed by name", [this] { return UserInput::pressButton(*end); }},
            {"row selected by name", [this] { return UserInput::selectRow(*list, 1); }},
            {"list scrolled", [this] { return UserInput::scroll(*list, {0, 44}); }},
        };
    }

    // The fixture base, with its context and main run loop, is built before these objects and
    // destroyed after them.
    Ref<Window> window = makeRef<Window>();
    Ref<View> page = makeRef<View>(Window::screenBounds());
    Ref<SegmentedControl> sort = makeRef<SegmentedControl>(std::vector<std::string>{"Name", "Memory"}, Rect(0, 0, 200, 30));
    Ref<Button> end = makeRef<Button>(ButtonType::RoundedRect, Rect(220, 0, 100, 30));
    Ref<TableView> list = makeRef<TableView>(Rect(0, 40, 320, 200));
    std::vector<std::string> heard;
    bool pressAgainWhileHandled = false;
};

TEST_F(UserInputTest, PageControlsTakeInputWhileNoDialogIsShown)
{
    for (auto& [name, input] : pageInputs()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(input());
    }
    // Six inputs leave five entries, because scrolling is taken but calls none of the methods that
    // write here.
    EXPECT_EQ(heard, (std::vector<std::string>{"sort", "sort", "sort", "end", "row 1"}));
}

TEST_F(UserInputTest, AShownSheetTakesAllInputAndEachButtonOnce)
{
    Accelerometer::shared().setDelegate(this);
    Ref<ActionSheet> sheet = showSheet();
    const int selectedBefore = sort->selectedSegmentIndex();

    for (auto& [name, input] : pageInputs()) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(input());
    }
    // The results alone would not show a control that changed and then answered false, so the
    // state is compared too.
    EXPECT_EQ(sort->selectedSegmentIndex(), selectedBefore);
    EXPECT_EQ(list->contentOffset(), (Point{0, 0}));
    // Device readings are not the user's touch.
    UserInput::deliverAcceleration(0, 0, -1);
    EXPECT_EQ(heard, std::vector<std::string>{"acceleration"});

    pressAgainWhileHandled = true;
    // Four presses are made in all: this one, one from within its delegate call and two after the
    // sheet has closed. Only this one counts, so a single "sheet 0" is added.
    EXPECT_TRUE(UserInput::pressDialogButton(*sheet, 0));
    EXPECT_FALSE(sheet->isVisible());
    // A press queued from a second browser finds the sheet answered and closed.
    EXPECT_FALSE(UserInput::pressDialogButton(*sheet, 0));
    EXPECT_FALSE(UserInput::pressDialogButton(*sheet, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"acceleration", "sheet 0"}));

    // Closed, the sheet holds nothing back.
    EXPECT_TRUE(UserInput::pressButton(*end));
}

TEST_F(UserInputTest, AnAlertOverASheetTakesInputAlone)
{
    Ref<ActionSheet> sheet = showSheet();
    auto alert = makeRef<AlertView>("Notice", "Freed 2 MB", this);
    alert->addButton("OK");
    ASSERT_TRUE(alert->show());

    // The alert was shown last and takes the input, so the sheet's button is refused although the
    // sheet is still up. Once the alert is answered, the same press goes through.
    EXPECT_FALSE(UserInput::pressDialogButton(*sheet, 1));
    EXPECT_TRUE(UserInput::pressDialogButton(*alert, 0));
    // The sheet is the one shown now.
    EXPECT_TRUE(UserInput::pressDialogButton(*sheet, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"alert 0", "sheet 1"}));
}

TEST_F(UserInputTest, ARefusalIsLoggedOnlyWhenDebugging)
{
    Ref<ActionSheet> sheet = showSheet();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(UserInput::pressButton(*end));
    // Reading the output also ends the capture, which has to happen before the next one starts:
    // the test library allows one capture of a stream at a time.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setDebugLogging(true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(UserInput::pressButton(*end));
    const std::string log = testing::internal::GetCapturedStderr();
    // The setting is not part of the fixture and would stay on for later tests, so it is turned
    // off as soon as the output is read.
    setDebugLogging(false);
    EXPECT_NE(log.find("tap on Button"), std::string::npos) << log;
    EXPECT_NE(log.find("behind the dialog shown"), std::string::npos) << log;
}

// A control named by id is operated only when a finger could reach it.
TEST_F(UserInputTest, ActivationOfAnUnreachableControlIsRefused)
{
    struct Row {
        const char* name;
        std::function<void(Window&, View& page, Button&)> setUp;
    };
    // Each entry spoils one condition on a page that worked until then. An alpha of 0.005 already
    // counts as transparent though it is not zero. The covering view spans x 200 to 320 and y 0 to
    // 40, so it hides the whole button at 220 to 320, and being added to the window after the page
    // it lies on top.
    const Row rows[] = {
        {"the control hidden", [](Window&, View&, Button& button) { button.setHidden(true); }},
        {"its page hidden", [](Window&, View& page, Button&) { page.setHidden(true); }},
        {"its page transparent", [](Window&, View& page, Button&) { page.setAlpha(0.005f); }},
        {"interaction off on the page", [](Window&, View& page, Button&) { page.setUserInteractionEnabled(false); }},
        {"the control disabled", [](Window&, View&, Button& button) { button.setEnabled(false); }},
        {"covered by another view",
         [](Window& window, View&, Button&) { window.addSubview(*makeRef<View>(Rect(200, 0, 120, 40))); }},
        {"moved outside its page", [](Window&, View&, Button& button) { button.setFrame({330, 0, 100, 30}); }},
        {"not on the key window", [](Window&, View&, Button&) { makeRef<Window>()->makeKeyAndVisible(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Window, page and button are made anew for each row, so that one row's change cannot
        // cause the refusal in the next.
        auto screen = makeRef<Window>();
        auto screenPage = makeRef<View>(Window::screenBounds());
        auto button = makeRef<Button>(ButtonType::RoundedRect, Rect(220, 0, 100, 30));
        button->addTarget(this, ControlEvent::TouchUpInside);
        screen->addSubview(*screenPage);
        screenPage->addSubview(*button);
        screen->makeKeyAndVisible();
        // The point is the middle of the 100 by 30 button, in the button's own coordinates.
        // Without this tap a refusal below could come from a page that never worked.
        ASSERT_TRUE(UserInput::tap(*button, {50, 15})) << "reachable before the change";
        row.setUp(*screen, *screenPage, *button);
        EXPECT_FALSE(UserInput::pressButton(*button));
        EXPECT_FALSE(UserInput::tap(*button, {50, 15}));
        // The one entry comes from the tap made before the change; the two refused inputs add
        // nothing.
        EXPECT_EQ(heard, std::vector<std::string>{"end"});
        heard.clear();
    }
}

TEST_F(UserInputTest, OnlyRowsOnTheScreenCanBeChosen)
{
    // 200 points of 44-point rows: row 4 shows in part, row 5 not at all.
    EXPECT_TRUE(UserInput::selectRow(*list, 4));
    // Row 5 starts at 5 * 44 = 220, below the 200 points in view. Scrolling by 220 puts it at the
    // top and moves row 0, which ends at 44, out of view.
    EXPECT_FALSE(UserInput::selectRow(*list, 5));
    EXPECT_FALSE(UserInput::selectRow(*list, 20));
    EXPECT_TRUE(UserInput::scroll(*list, {0, 220}));
    EXPECT_TRUE(UserInput::selectRow(*list, 5));
    EXPECT_FALSE(UserInput::selectRow(*list, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"row 4", "row 5"}));
}

TEST_F(UserInputTest, ADisabledControlSwallowsATouch)
{
    end->setEnabled(false);
    // The point lies on the End button, which spans x 220 to 320 and y 0 to 30.
    EXPECT_FALSE(UserInput::tapAt({250, 15}));
    // Its superview does not get the touch in its place either.
    EXPECT_TRUE(heard.empty());
    // The list ends at y 240, so only the page lies under this point. The touch counts as taken
    // even though no target hears of it.
    EXPECT_TRUE(UserInput::tapAt({250, 300})) << "the page itself takes touches below the list";
}

} // namespace

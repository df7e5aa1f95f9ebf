/*
 * Covers two dialogs that offer buttons, the alert and the action sheet. A Recorder is the
 * delegate for both and keeps the index of each press, while TestDriver plays the user. The
 * fixture sets up a key window because an alert goes into the key window, whereas a sheet is shown
 * in a view the caller picks. The delegate learns of a press by index alone, so the numbering of
 * the buttons is checked closely.
 */
#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/Testing/TestDriver.h"
#include "Platform/Toolkit/Window.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toolkit;

namespace {
struct Recorder : AlertViewDelegate, ActionSheetDelegate {
    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override
    {
        clicked.push_back(index);
        // Read during the callback, because once the press is over the alert is closed and the
        // order could no longer be told.
        visibleWhenClicked = alert.isVisible();
    }
    void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override { clicked.push_back(index); }
    std::vector<int> clicked;
    bool visibleWhenClicked = false;
};
} // namespace

class ButtonDialogTest : public ToolkitFixture {
protected:
    // Members are initialised before the constructor body runs, so window already exists here
    // although it is declared below.
    ButtonDialogTest() { window->makeKeyAndVisible(); }
    Ref<Window> window = makeRef<Window>();
    Recorder recorder;
};

TEST_F(ButtonDialogTest, AlertButtonsAreNumberedInOrderAndCloseIt)
{
    AlertView* alert = nullptr;
    {
        auto created = makeRef<AlertView>("Notice", "Freed 2 MB", &recorder);
        EXPECT_EQ(created->addButton("A"), 0);
        EXPECT_EQ(created->addButton("B"), 1);
        ASSERT_TRUE(created->show());
        alert = created.get();
    }
    // The window holds the shown alert after its creator let go.
    ASSERT_EQ(window->subviews().back().get(), alert);
    // The alert has buttons 0 and 1, so 2 is out of range: the press is refused and leaves no
    // entry in clicked.
    EXPECT_FALSE(TestDriver::pressAlertButton(*alert, 2));
    EXPECT_TRUE(TestDriver::pressAlertButton(*alert, 1));
    EXPECT_EQ(recorder.clicked, (std::vector<int>{1}));
    EXPECT_TRUE(recorder.visibleWhenClicked) << "the delegate hears the press before the alert closes";
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(ButtonDialogTest, AlertNeedsAKeyWindow)
{
    // Drops the fixture's window, after which there is no key window to put the alert in.
    window.reset();
    auto alert = makeRef<AlertView>("t", "m");
    EXPECT_FALSE(alert->show());
    EXPECT_FALSE(TestDriver::pressAlertButton(*alert, 0));
}

TEST_F(ButtonDialogTest, SheetPutsTheDestructiveButtonFirstThenCancelThenOthers)
{
    struct Row {
        const char* cancel;
        const char* destructive;
        int cancelIndex;
        int destructiveIndex;
        int buttons;
    };
    // An empty title adds no button and leaves its index at -1. With both titles the destructive
    // button takes 0 and cancel moves to 1; with cancel alone, cancel takes 0.
    const Row rows[] = {{"K", "C", 1, 0, 2}, {"K", "", 0, -1, 1}, {"", "C", -1, 0, 1}, {"", "", -1, -1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.cancel) + "/" + row.destructive);
        auto sheet = makeRef<ActionSheet>("Clean?", &recorder, row.cancel, row.destructive);
        EXPECT_EQ(sheet->cancelButtonIndex(), row.cancelIndex);
        EXPECT_EQ(sheet->destructiveButtonIndex(), row.destructiveIndex);
        EXPECT_EQ(sheet->numberOfButtons(), row.buttons);
        // Stays -1 until an other button is added, even when the sheet already has two buttons.
        EXPECT_EQ(sheet->firstOtherButtonIndex(), -1);
    }
    auto sheet = makeRef<ActionSheet>("Clean?", &recorder, "K", "C");
    // Indices 0 and 1 belong to "C" and "K", so the first other button gets 2.
    EXPECT_EQ(sheet->addOtherButton("X"), 2);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 2);
    sheet->setDestructiveButtonIndex(5);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 5) << "kept: then no button shows as destructive";
}

TEST_F(ButtonDialogTest, SheetShowsAtTheBottomOfItsViewAndCloses)
{
    auto page = makeRef<View>(Rect(0, 20, 320, 460));
    window->addSubview(*page);
    auto sheet = makeRef<ActionSheet>("Clean?", &recorder, "K", "C");
    sheet->showInView(*page);
    // The sheet's frame is in the page's coordinates, where the bottom edge is the height, 460;
    // the page's own offset of 20 in the window plays no part.
    EXPECT_EQ(sheet->frame().maxY(), 460);
    EXPECT_TRUE(TestDriver::pressSheetButton(*sheet, 0));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->dismissedButtonIndex(), 0);
    EXPECT_FALSE(TestDriver::pressSheetButton(*sheet, 1)) << "a closed sheet takes no more presses";
    EXPECT_EQ(recorder.clicked, (std::vector<int>{0}));
}

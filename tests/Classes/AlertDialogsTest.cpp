/*
 * These tests press buttons on sheets and alerts through the test driver and check which named
 * command then reaches the recording application object. Each test makes a wrapper with new, gives
 * it its texts and an action, and presses a button on the native object behind it. The dialog
 * closes at once, but the command is only posted, so commands are read after the run loop has gone
 * idle. Nothing here deletes a wrapper, because closing the dialog does that.
 */
#include "Classes/AlertSheet.h"
#include "Classes/AlertView.h"

#include "ViewTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"
#include "Platform/Toolkit/Window.h"

#include <gtest/gtest.h>

namespace {

using toolkit::TestDriver;

// A launched native application (commands are posted to it) over an
// application object that records what reaches it.
class AlertDialogsTest : public ViewTest
{
protected:
    AlertDialogsTest() : m_native(toolkit::makeRef<PApplication>())
    {
        m_root.create({0, 20, 320, 480}, nullptr);
        m_app.setMainView(&m_root);
        m_native->applicationDidFinishLaunching(*m_native);
    }
    // The destructor body runs before the members are released, so the global pointer is cleared
    // while m_native still exists and no later test starts with this one's application.
    ~AlertDialogsTest() override { g_UIApp = nullptr; }

    std::vector<std::string> commandNames() const
    {
        std::vector<std::string> names;
        for (const ReceivedCommand& command : m_app.commands)
            names.push_back(command.name);
        return names;
    }

    CView m_root;
    toolkit::Ref<PApplication> m_native;
};

TEST_F(AlertDialogsTest, SheetPutsConfirmFirstAndPostsItsActionAfterClosing)
{
    auto* sheet = new CAlertSheet;
    sheet->create(&m_root, "End it?", "Cancel", "OK", {});
    sheet->setAction("confirmKill");
    // Closing the sheet frees the wrapper, so this reference keeps the native sheet alive for the
    // checks after the press; sheet itself must not be used from then on.
    toolkit::Ref<PAlertSheet> native(sheet->getNativeSheet());

    EXPECT_EQ(native->superview(), m_root.getView());
    EXPECT_EQ(native->title(), "End it?");
    EXPECT_EQ(native->buttonTitle(0), "OK");
    EXPECT_EQ(native->buttonTitle(1), "Cancel");
    EXPECT_EQ(native->cancelButtonIndex(), 1);
    // The two buttons have indexes 0 and 1, so 2 points past the last one and marks no button as
    // destructive.
    EXPECT_EQ(native->destructiveButtonIndex(), 2);

    ASSERT_TRUE(TestDriver::pressSheetButton(*native, 0));
    EXPECT_FALSE(native->isVisible());
    EXPECT_TRUE(m_app.commands.empty()) << "the action waits for the run loop";
    m_loop.runUntilIdle();
    ASSERT_EQ(m_app.commands.size(), 1u);
    EXPECT_EQ(m_app.commands[0].name, "confirmKill");
    EXPECT_TRUE(m_app.commands[0].params.empty());
    EXPECT_EQ(m_app.commands[0].wparam, 0u);
}

TEST_F(AlertDialogsTest, OnlyTheFirstButtonPostsTheAction)
{
    struct Row {
        int pressed;
        std::vector<std::string> delivered;
    };
    const Row rows[] = {{0, {"X"}}, {1, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pressed);
        // The application object gathers commands over the whole test, so each row starts from an
        // empty list.
        m_app.commands.clear();
        auto* alert = new CAlertView;
        alert->create("Note", "", {"A", "B"});
        alert->setAction("X");
        toolkit::Ref<PAlertView> native(alert->getNativeAlert());
        EXPECT_EQ(native->superview(), m_native->window());

        ASSERT_TRUE(TestDriver::pressAlertButton(*native, row.pressed));
        m_loop.runUntilIdle();
        EXPECT_FALSE(native->isVisible());
        EXPECT_EQ(commandNames(), row.delivered);
    }

    m_app.commands.clear();
    auto* sheet = new CAlertSheet;
    sheet->create(&m_root, "Clean?", "Cancel", "OK", {});
    sheet->setAction("confirmClean");
    ASSERT_TRUE(TestDriver::pressSheetButton(*sheet->getNativeSheet(), 1));
    m_loop.runUntilIdle();
    EXPECT_TRUE(m_app.commands.empty());
}

TEST_F(AlertDialogsTest, EachDialogDeliversItsOwnAction)
{
    // The same unhandled action from two successive one-button notices
    // arrives twice; each closed notice has freed its wrapper (the
    // sanitizer build reports a leak otherwise).
    for (int i = 0; i < 2; ++i) {
        auto* alert = new CAlertView;
        alert->create("Done", "", {"OK"});
        alert->setAction("cancel");
        // Both notices are pressed before the loop runs, so two equal commands wait together and
        // must not be merged.
        ASSERT_TRUE(TestDriver::pressAlertButton(*alert->getNativeAlert(), 0));
    }
    m_loop.runUntilIdle();
    EXPECT_EQ(commandNames(), (std::vector<std::string>{"cancel", "cancel"}));
}

TEST_F(AlertDialogsTest, EmptyTextsLeaveTheirButtonsOut)
{
    auto* sheet = new CAlertSheet;
    sheet->create(&m_root, "Only cancel", "Cancel", "", {});
    toolkit::Ref<PAlertSheet> native(sheet->getNativeSheet());
    // An empty confirm text shifts the numbering: Cancel moves from index 1 to index 0, and
    // pressing 0 is then the way to close the sheet.
    EXPECT_EQ(native->numberOfButtons(), 1);
    EXPECT_EQ(native->buttonTitle(0), "Cancel");
    ASSERT_TRUE(TestDriver::pressSheetButton(*native, 0));
}

} // namespace

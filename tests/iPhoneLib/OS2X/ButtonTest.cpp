/*
 * Drives CButton in its push and switch forms through the native toolkit controls and checks the
 * commands that come out. A command travels from the button through the plain page view to the
 * recording root and then to the application, all before the tap returns. Other tests cover
 * picture lookup, localized titles, fonts and the enabled state. Two deal with lifetime: a button
 * deleted by the receiver of its own command, and a native control that outlives its button.
 */
#include "iPhoneLib/OS2X/Button.h"

#include "ControlTestSupport.h"
#include "LogCapture.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using toolkit::TestDriver;

class CButtonTest : public ControlTest
{
protected:
    CButtonTest()
    {
        m_root.create({0, 20, 320, 480}, nullptr);
        // The page sits at the root's origin and covers it, so a button's rectangle on the page
        // can also be used as tap coordinates in the root.
        m_page.create({0, 0, 320, 460}, &m_root);
    }

    RecordingView m_root;
    CView m_page; // passes commands on, as most views do
};

TEST_F(CButtonTest, TapSendsActionParametersAndDataToTheApplication)
{
    CButton button;
    button.create("Refresh", "update", {260, 5, 310, 39}, &m_page, BUTTON_PUSH);
    button.setParamVec({"a", "b"});
    button.setData(reinterpret_cast<void*>(7));

    // Edges turn into a size: 310 - 260 = 50 wide and 39 - 5 = 34 high.
    EXPECT_EQ(button.getView()->frame(), toolkit::Rect(260, 5, 50, 34));
    // The point is the button's centre, 260 + 25 and 5 + 17. The tap starts at the root, so hit
    // testing through the page is covered too.
    ASSERT_TRUE(TestDriver::tap(*m_root.getView(), {285, 22}));
    const ReceivedCommand expected = received("update", {"a", "b"}, 7, 0);
    EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{expected})) << "delivered before the tap returned";
    EXPECT_EQ(m_root.commands, (std::vector<ReceivedCommand>{expected}));
}

TEST_F(CButtonTest, TitleIsTheLocalizedTextOrTheTitleItself)
{
    FrenchBundle french;
    const std::pair<const char*, const char*> rows[] = {{"Update", "Actualiser"}, {"not a key", "not a key"}};
    for (const auto& [title, shown] : rows) {
        SCOPED_TRACE(title);
        CButton button;
        button.create(title, "update", {0, 0, 50, 30}, &m_page, BUTTON_PUSH);
        EXPECT_EQ(button.getUIButton()->title(), shown);
    }
}

TEST_F(CButtonTest, SwitchReportsOnlyChangesWithItsDataAsSecondWord)
{
    CButton button;
    button.create("", "switchchange", {200, 10, 300, 50}, &m_page, BUTTON_SWITCH);
    button.setData(reinterpret_cast<void*>(3));
    toolkit::Switch& uiSwitch = *button.getUISwitch();
    EXPECT_FALSE(uiSwitch.isOn());

    ASSERT_TRUE(TestDriver::toggleSwitch(uiSwitch));
    // A release that leaves the state as reported sends nothing.
    uiSwitch.sendActions(toolkit::ControlEvent::TouchUpInside);
    // The first data word is the new state, 1 for on, and the second is the value given to
    // setData. One entry shows that the extra release was not reported.
    EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{received("switchchange", {}, 1, 3)}));

    m_app.commands.clear();
    // The two calls end with the switch on again, so the next toggle turns it off and must report
    // 0. That also shows setCheck keeps the reported state in step.
    button.setCheck(false);
    button.setCheck(true);
    EXPECT_TRUE(m_app.commands.empty()) << "setCheck is not a user action";
    ASSERT_TRUE(TestDriver::toggleSwitch(uiSwitch));
    EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{received("switchchange", {}, 0, 3)}));
}

TEST_F(CButtonTest, ButtonWithoutParentSendsNothing)
{
    for (BUTTON_TYPE type : {BUTTON_PUSH, BUTTON_SWITCH}) {
        SCOPED_TRACE(type);
        CButton button;
        button.create("", "lonely", {0, 0, 100, 40}, nullptr, type);
        toolkit::Control& control = *button.getControl();
        control.sendActions(toolkit::ControlEvent::TouchUpInside);
        // A bare release does not change a switch and would send nothing even with a parent, so a
        // real toggle is needed to test this kind.
        if (type == BUTTON_SWITCH) {
            EXPECT_TRUE(TestDriver::toggleSwitch(*button.getUISwitch()));
        }
        EXPECT_TRUE(m_app.commands.empty());
    }
}

TEST_F(CButtonTest, OtherKindBuildsNoControlButKeepsParentAndRectangle)
{
    CButton button;
    // The cast gives a value that is neither BUTTON_PUSH nor BUTTON_SWITCH. Creation still reports
    // success, but the calls below have no control to act on and must tolerate that.
    EXPECT_TRUE(button.create("", "none", {1, 2, 3, 4}, &m_page, static_cast<BUTTON_TYPE>(2)));
    EXPECT_EQ(button.getView(), nullptr);
    EXPECT_EQ(button.getParent(), &m_page);
    EXPECT_EQ(button.getRect(), (TRECT{1, 2, 3, 4}));
    EXPECT_FALSE(button.setImg("button.png"));
    button.setEnable(false);
    button.setCheck(true);
}

TEST_F(CButtonTest, ReceiverMayDeleteTheButtonItTapped)
{
    DeletingView<CButton> screen;
    screen.create({0, 0, 320, 460}, &m_page);
    // The screen is the button's parent and deletes it while handling the command. The button's
    // code is still on the call stack then, so nothing after the send may touch its members.
    screen.control->create("Cancel", "Cancel", {279, 8, 314, 38}, &screen, BUTTON_PUSH);

    ASSERT_TRUE(TestDriver::tap(*m_root.getView(), {290, 20}));
    EXPECT_EQ(screen.control, nullptr);
    EXPECT_EQ(m_app.commands, (std::vector<ReceivedCommand>{received("Cancel", {}, 0, 0)}));
}

TEST_F(CButtonTest, ControlOutlivingItsButtonSendsNothing)
{
    toolkit::Ref<toolkit::Button> kept;
    {
        CButton button;
        button.create("", "gone", {0, 0, 50, 50}, &m_page, BUTTON_PUSH);
        // The extra reference keeps the native control alive when the CButton leaves the scope.
        // Its release must then not reach the destroyed button.
        kept = toolkit::Ref<toolkit::Button>(button.getUIButton());
    }
    kept->sendActions(toolkit::ControlEvent::TouchUpInside);
    EXPECT_TRUE(m_app.commands.empty());
}

TEST_F(CButtonTest, PicturesComeFromImageThenSkinThenDefaultDirectory)
{
    struct Row {
        const char* name;
        std::string loadedFrom;
    };
    // The first row decides the order: the name exists in two directories and the image directory
    // wins. The other two names are found further along the search.
    const Row rows[] = {
        {"button.png", controlPath("img/button.png")}, // also in the skin directory
        {"skinonly.png", controlPath("skin/skinonly.png")},
        {"defaultonly.png", controlPath("default/defaultonly.png")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CButton button;
        button.create("", "", {0, 0, 50, 50}, &m_page, BUTTON_PUSH);
        EXPECT_TRUE(button.setImg(row.name));
        EXPECT_TRUE(button.setBkImg(row.name));
        ASSERT_NE(button.getUIButton()->image(), nullptr);
        EXPECT_EQ(button.getUIButton()->image()->path(), row.loadedFrom);
        ASSERT_NE(button.getUIButton()->backgroundImage(), nullptr);
        EXPECT_EQ(button.getUIButton()->backgroundImage()->path(), row.loadedFrom);
    }
}

TEST_F(CButtonTest, MissingPictureIsLoggedAndKeepsTheOldOne)
{
    LogCapture log;
    CButton button;
    button.create("", "", {0, 0, 50, 50}, &m_page, BUTTON_PUSH);
    ASSERT_TRUE(button.setBkImg("skinonly.png"));
    LogCapture::clear();

    EXPECT_FALSE(button.setBkImg("absent.png"));
    EXPECT_FALSE(button.setImg("absent.png"));
    EXPECT_EQ(button.getUIButton()->backgroundImage()->path(), controlPath("skin/skinonly.png"));
    EXPECT_EQ(LogCapture::lines().size(), 2u);
    EXPECT_TRUE(LogCapture::logged("LOAD BTN IMG ERR"));
    // One line at priority 7 for each failed call, so neither failure is silent or logged twice.
    EXPECT_EQ(LogCapture::priorities(), (std::vector<int>{7, 7}));
}

TEST_F(CButtonTest, FontKeepsItsFamilyWhenResized)
{
    CButton button;
    button.create("", "", {0, 0, 50, 50}, &m_page, BUTTON_PUSH);
    EXPECT_EQ(button.getFontSize(), 12);
    EXPECT_EQ(button.getFont(), toolkit::Font::named("Times New Roman", 12));

    // Only the size is passed, so the new font has to take its family from the current one.
    button.setFontSize(18);
    EXPECT_EQ(button.getUIButton()->font(), toolkit::Font::named("Times New Roman", 18));
}

TEST_F(CButtonTest, DisabledButtonIgnoresTaps)
{
    CButton button;
    button.create("End", "killProc", {80, 309, 240, 344}, &m_page, BUTTON_PUSH);
    button.setEnable(false);
    // The point lies inside the button (80 to 240 across, 309 to 344 down), so it is the disabled
    // state that stops the command. The tap's own result is not checked.
    TestDriver::tap(*m_root.getView(), {100, 320});
    EXPECT_TRUE(m_app.commands.empty());

    button.setEnable(true);
    EXPECT_TRUE(TestDriver::releaseButtonInside(*button.getUIButton()));
    // Exactly one command: the tap made while disabled was dropped, not kept for later.
    EXPECT_EQ(m_app.commands.size(), 1u);
}

} // namespace

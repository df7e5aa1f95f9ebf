/*
 * Checks that the search bar wrapper passes its settings to the native bar and turns the user's
 * actions into commands for the parent view. The test driver plays the user by typing, deleting
 * and pressing buttons, and the recording parent collects the results. Changes made through the
 * wrapper itself must stay silent.
 */
#include "iPhoneLib/OS2X/SearchBar.h"

#include "ViewTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using toolkit::TestDriver;

class CSearchBarTest : public ViewTest
{
protected:
    CSearchBarTest()
    {
        parent.create({0, 0, 320, 480}, nullptr);
        bar.create({0, 44, 320, 88}, &parent);
    }

    toolkit::SearchBar& native() { return *bar.getSearchBarView(); }
    unsigned barWord() { return static_cast<unsigned>(native().id()); }
    // Builds the expected command: the field's text is the only string parameter, the native bar's
    // id is the first number and the second is zero.
    ReceivedCommand command(const char* name, const char* text) { return {name, {text}, barWord(), 0}; }

    RecordingView parent;
    CSearchBar bar;
};

TEST_F(CSearchBarTest, StartsWithThePlaceholderAndNoButtons)
{
    // The create rectangle holds edges, so 44 to 88 becomes a height of 44.
    EXPECT_EQ(native().frame(), toolkit::Rect(0, 44, 320, 44));
    EXPECT_EQ(native().superview(), parent.getView());
    EXPECT_EQ(native().placeholder(), "Enter your search text ...");
    EXPECT_EQ(native().prompt(), "");
    EXPECT_EQ(native().text(), "");
    EXPECT_FALSE(native().showsCancelButton());
    EXPECT_FALSE(native().showsBookmarkButton());
    EXPECT_FALSE(native().tintColor().has_value());

    bar.setPlaceHolder("Process name");
    bar.setShowsCancelButton(true);
    bar.setTintColor(0.5f, 0, 0, 1);
    bar.setKeyBoardType(toolkit::KeyboardType::AsciiCapable);
    bar.setText("sh");
    EXPECT_EQ(native().placeholder(), "Process name");
    EXPECT_TRUE(native().showsCancelButton());
    EXPECT_EQ(native().tintColor(), toolkit::Color::rgba(0.5f, 0, 0, 1));
    EXPECT_EQ(native().keyboardType(), toolkit::KeyboardType::AsciiCapable);
    EXPECT_EQ(native().text(), "sh");
    EXPECT_TRUE(parent.commands.empty()) << "text set by the program is not the user's";
}

TEST_F(CSearchBarTest, EachKeystrokePostsTheWholeText)
{
    // The first keystroke also begins editing, so sbBeginEdit arrives with the still empty text
    // before the first change. Every change then carries the full text, down to the empty string
    // after the second deletion.
    TestDriver::typeText(native(), "ab");
    TestDriver::deleteBackward(native());
    TestDriver::deleteBackward(native());

    const std::vector<ReceivedCommand> expected = {
        command("sbBeginEdit", ""),    command("sbTextChange", "a"), command("sbTextChange", "ab"),
        command("sbTextChange", "a"), command("sbTextChange", ""),
    };
    EXPECT_EQ(parent.commands, expected);
}

TEST_F(CSearchBarTest, ButtonsAndEditingPostTheFieldsText)
{
    bar.setShowsCancelButton(true);
    TestDriver::replaceSearchText(native(), "launchd");
    // Drops the commands caused by entering the text, so that the search command must be the first
    // one left.
    parent.commands.clear();

    TestDriver::pressSearch(native());
    ASSERT_TRUE(TestDriver::pressCancel(native()));
    TestDriver::endEditing(native());

    // The check fixes only the first and last commands and asks that the cancel command is
    // present, so further commands in between are tolerated.
    ASSERT_GE(parent.commands.size(), 3u);
    EXPECT_EQ(parent.commands.front(), command("sbSearchButtonClick", "launchd"));
    EXPECT_NE(std::find(parent.commands.begin(), parent.commands.end(), command("sbCancelButtonClick", "launchd")),
              parent.commands.end());
    EXPECT_EQ(parent.commands.back().name, "sbEndEdit");
}

TEST_F(CSearchBarTest, ABarWithoutParentOrWrapperPostsNothing)
{
    CSearchBar lone;
    lone.create({0, 0, 320, 44}, nullptr);
    TestDriver::typeText(*lone.getSearchBarView(), "x"); // reaches no one, and does not crash

    // This reference keeps the native bar alive after its wrapper is destroyed at the end of the
    // block. The wrapper must therefore detach itself, or typing would call into a dead object.
    toolkit::Ref<toolkit::SearchBar> survivor;
    {
        CSearchBar gone;
        gone.create({0, 0, 320, 44}, &parent);
        survivor = toolkit::Ref<toolkit::SearchBar>(gone.getSearchBarView());
    }
    parent.commands.clear();
    TestDriver::typeText(*survivor, "x");
    EXPECT_TRUE(parent.commands.empty()) << "a peer that outlives its wrapper reports to no one";
}

} // namespace

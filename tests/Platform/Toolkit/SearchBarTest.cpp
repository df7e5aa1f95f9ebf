#include "Platform/Toolkit/SearchBar.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace toolkit;

namespace {
class RecordingDelegate : public SearchBarDelegate {
public:
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { events.push_back("change:" + text); }
    void searchBarTextDidBeginEditing(SearchBar& bar) override { events.push_back("begin:" + bar.text()); }
    void searchBarTextDidEndEditing(SearchBar& bar) override { events.push_back("end:" + bar.text()); }
    void searchBarCancelButtonClicked(SearchBar& bar) override { events.push_back("cancel:" + bar.text()); }
    void searchBarSearchButtonClicked(SearchBar& bar) override { events.push_back("search:" + bar.text()); }
    void searchBarBookmarkButtonClicked(SearchBar& bar) override { events.push_back("bookmark:" + bar.text()); }
    std::vector<std::string> events;
};
} // namespace

class SearchBarTest : public ToolkitFixture {
protected:
    SearchBarTest() { bar->setDelegate(&delegate); }
    Ref<SearchBar> bar = makeRef<SearchBar>(Rect(0, 0, 320, 44));
    RecordingDelegate delegate;
};

TEST_F(SearchBarTest, EachKeystrokeReportsTheWholeText)
{
    TestDriver::typeText(*bar, "sh");
    TestDriver::deleteBackward(*bar);
    TestDriver::deleteBackward(*bar);
    TestDriver::pressSearch(*bar);
    TestDriver::endEditing(*bar);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin:", "change:s", "change:sh", "change:s", "change:",
                                                         "search:", "end:"}));
}

TEST_F(SearchBarTest, MultibyteCharactersAreOneKeystrokeEach)
{
    TestDriver::typeText(*bar, "é中");
    TestDriver::deleteBackward(*bar);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin:", "change:é", "change:é中", "change:é"}));
}

TEST_F(SearchBarTest, ButtonsOnlyWhenShownAndCodeChangesAreSilent)
{
    bar->setText("init");
    EXPECT_FALSE(TestDriver::pressCancel(*bar));
    EXPECT_FALSE(TestDriver::pressBookmark(*bar));
    bar->setShowsCancelButton(true);
    bar->setShowsBookmarkButton(true);
    EXPECT_TRUE(TestDriver::pressCancel(*bar));
    EXPECT_TRUE(TestDriver::pressBookmark(*bar));
    TestDriver::replaceSearchText(*bar, "init");
    TestDriver::replaceSearchText(*bar, "in");
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"cancel:init", "bookmark:init", "begin:init", "change:in"}));
}

// A keyboard's edit made to a bar whose text may have moved on since the
// keyboard last saw it (the program set `current`).
TEST_F(SearchBarTest, EditsApplyToTheTextTheBarHolds)
{
    struct Row {
        const char* current;
        std::optional<std::string> base;
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"wes", "wes", "west", "west"},    // the base is the bar's text
        {"abc", std::nullopt, "x", "x"},   // no base: the text replaces whatever is there
        {"", "", "a", "a"},                // the first key into an empty field
        {"abc", "", "x", "abcx"},          // typed into a field the program has filled since
        {"", "wes", "west", "t"},          // the program cleared the field: the key typed after stays
        {"abX", "ab", "abc", "abXc"},      // another keyboard typed at the end first
        {"Xwest", "west", "wes", "Xwes"},  // deleting at the end of a text that still ends so
        {"other", "west", "wes", "other"}, // deleting from a text that is gone: nothing to delete
        {"acX", "ac", "abc", "abcX"},      // an edit inside the text, whose place is still there
        {"zz", "ac", "abc", "zzb"},        // an edit inside a text that is gone: the key goes at the end
        {"", "日本", "日本語", "語"},      // whole characters, however many bytes
        {"xé", "é", "è", "xè"},            // characters that share their first byte
        {"abc", "old", "old", "abc"},      // an edit that changed nothing changes nothing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.current) + " | " + row.base.value_or("(none)") + " -> " + row.text);
        bar->setText(row.current);
        delegate.events.clear();
        TestDriver::editSearchText(*bar, {row.base, row.text, "", 0});
        EXPECT_EQ(bar->text(), row.expected);
        const bool changed = std::string(row.current) != row.expected;
        EXPECT_EQ(!delegate.events.empty() && delegate.events.back() == "change:" + std::string(row.expected), changed);
        bar->resignFirstResponder();
    }
}

// A burst of edits, each based on the one before, reaches the delegate
// whole and in order, and the bar lists the last edit of each source.
TEST_F(SearchBarTest, EditsInOrderAreAllAppliedAndListedBySource)
{
    const std::string typed = "uirevsleepX";
    std::string base;
    for (std::size_t i = 1; i <= typed.size(); ++i) {
        std::string text = typed.substr(0, i);
        TestDriver::editSearchText(*bar, {base, text, "page1", i});
        base = text;
    }
    EXPECT_EQ(bar->text(), typed);
    ASSERT_EQ(delegate.events.size(), typed.size() + 1);
    EXPECT_EQ(delegate.events[1], "change:u");
    EXPECT_EQ(delegate.events.back(), "change:" + typed);
    EXPECT_EQ(bar->appliedEdits(), (std::vector<std::string>{"page1:11"}));

    // An edit that changes nothing is still listed: its keyboard waits for it.
    TestDriver::editSearchText(*bar, {"stale", "stale", "page2", 4});
    EXPECT_EQ(bar->text(), typed);
    EXPECT_EQ(bar->appliedEdits(), (std::vector<std::string>{"page2:4", "page1:11"}));

    for (int source = 0; source < 10; ++source)
        TestDriver::editSearchText(*bar, {bar->text(), bar->text() + "!", "s" + std::to_string(source), 1});
    const auto& applied = bar->appliedEdits();
    ASSERT_EQ(applied.size(), 8u);
    EXPECT_EQ(applied.front(), "s9:1");
    EXPECT_EQ(applied.back(), "s2:1");
}

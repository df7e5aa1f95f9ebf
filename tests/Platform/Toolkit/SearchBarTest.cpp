#include "Platform/Toolkit/SearchBar.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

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

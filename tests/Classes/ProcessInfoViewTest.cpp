#include "Classes/ProcessInfoView.h"

#include "ScreenTestSupport.h"

#include "Platform/Toolkit/SearchBar.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

namespace {

using namespace screen_test;
using toolkit::Color;
using toolkit::Rect;

// One list row as its four label texts, comparable as a whole and printable so that a failed
// comparison shows the texts.
struct Row {
    std::string name;
    std::string details;
    std::string memory;
    std::string cpu;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Row& r)
    {
        return os << "{" << r.name << " | " << r.details << " | " << r.memory << " | " << r.cpu << "}";
    }
};

class ProcessInfoViewTest : public ScreenTest
{
protected:
    // The page is built on first use, so showAllPath counts only in the call that creates it;
    // later calls return the existing page whatever they pass.
    ProcessInfoView& page(const char* showAllPath = "/nonexistent/velmark-show-all")
    {
        if (!m_page) {
            m_page = std::make_unique<ProcessInfoView>(fake, procListPath(), showAllPath);
            m_page->create({0, 0, 320, 367}, nullptr);
        }
        return *m_page;
    }
    // Looked up on every call, because a rebuild puts a new list on the page and a kept reference
    // would go stale.
    toolkit::TableView& table() { return *nativesOf<toolkit::TableView>(*page().getView()).at(0); }
    toolkit::Button& killButton() { return *buttonTitled(*page().getView(), "CloseCurProc"); }
    toolkit::SearchBar& searchBar() { return *nativesOf<toolkit::SearchBar>(*page().getView()).at(0); }

    // The labels on the list, four to a row.
    std::vector<toolkit::Label*> labels()
    {
        std::vector<toolkit::Label*> found;
        // Only direct children are searched, and those that are not labels are skipped, so the
        // groups of four stay aligned.
        for (const toolkit::Ref<toolkit::View>& child : table().subviews()) {
            if (auto* label = dynamic_cast<toolkit::Label*>(child.get()))
                found.push_back(label);
        }
        return found;
    }
    std::vector<Row> rows()
    {
        const std::vector<toolkit::Label*> all = labels();
        std::vector<Row> result;
        // Stops before an incomplete group, so a stray label cannot cause a read past the end.
        for (std::size_t i = 0; i + 3 < all.size(); i += 4)
            result.push_back({all[i]->text(), all[i + 1]->text(), all[i + 2]->text(), all[i + 3]->text()});
        return result;
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (const Row& row : rows())
            result.push_back(row.name);
        return result;
    }
    // What tapping each row sends: its process's position in the order.
    std::vector<unsigned> rowPositions()
    {
        std::vector<unsigned> positions;
        for (std::size_t row = 0; row < table().numberOfRows(); ++row) {
            // Cleared before each tap, so that the one command expected below can only come from
            // this row.
            m_app.commands.clear();
            toolkit::TestDriver::selectRow(table(), row);
            EXPECT_EQ(m_app.commands.size(), 1u);
            EXPECT_EQ(m_app.commands.at(0).name, "selectProc");
            positions.push_back(m_app.commands.at(0).wparam);
        }
        return positions;
    }

    // launchd, the program and its companion, configd, dispatcher and
    // SpringBoard, in that order of memory.
    void addSixTasks()
    {
        fake.addTask(makeTask(10, "launchd", 9));
        fake.addTask(makeTask(11, "VELMARK_1", 8));
        fake.addTask(makeTask(12, "brixserver", 7));
        fake.addTask(makeTask(13, "configd", 6));
        fake.addTask(makeTask(14, "dispatcher", 2));
        fake.addTask(makeTask(15, "SpringBoard", 1));
    }

    // Destroyed before the base class's fake kernel, which the page was constructed with.
    // Resetting it makes the next page() call build a new page.
    std::unique_ptr<ProcessInfoView> m_page;
};

TEST_F(ProcessInfoViewTest, RowsShowNameOwnerMemoryAndCpuInTheirPlaces)
{
    fake.addTask(makeTask(1, "systemd", 12.5, 300, 0));
    fake.addTask(makeTask(4242, "bash", 3.0, 100, 1000));
    page().updatProcList();

    // CPU figures are shares of the summed load: 300 of 300 + 100 gives 75.00%, 100 gives 25.00%.
    // User 1000 shows as "user" from the fixture's account table, and the larger memory use comes
    // first.
    EXPECT_EQ(rows(), (std::vector<Row>{{"systemd", "ID:1 USER:root", "12.50MB", "CPU:75.00%"},
                                        {"bash", "ID:4242 USER:user", "3.00MB", "CPU:25.00%"}}));
    const std::vector<toolkit::Label*> all = labels();
    const Rect frames[] = {{20, 5, 150, 20}, {20, 30, 240, 16}, {180, 5, 80, 20}, {180, 30, 80, 16}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i]->frame(), frames[i]);
        Rect below = frames[i];
        // The second row's labels sit one row height, 50 points, below the first's.
        below.origin.y += 50;
        EXPECT_EQ(all[i + 4]->frame(), below);
    }
    // The white-listed name is red, the others black; the details grey.
    EXPECT_EQ(all[0]->textColor(), Color::rgba(0.8f, 0, 0, 1));
    EXPECT_EQ(all[4]->textColor(), Color::rgba(0, 0, 0, 1));
    EXPECT_EQ(all[1]->textColor(), Color::rgba(0.45f, 0.45f, 0.45f, 1));
    EXPECT_EQ(table().rowHeight(), 50);
}

// Which processes the page lists, and in what order: by memory or by name
// (in any case), those whose name holds the search text (in any case), and
// the program and its companion only while the marker file exists.
TEST_F(ProcessInfoViewTest, ListedProcessesFollowTheOrderTheSearchAndTheMarker)
{
    struct Case {
        const char* name;
        bool marker;
        SORTTYPE order;
        const char* search; // null: the whole list
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"by memory", false, SORT_BY_MEM, nullptr, {"launchd", "configd", "dispatcher", "SpringBoard"}},
        {"with the marker", true, SORT_BY_MEM, nullptr, {"launchd", "VELMARK_1", "brixserver", "configd", "dispatcher", "SpringBoard"}},
        {"by name", false, SORT_BY_NAME, nullptr, {"configd", "dispatcher", "launchd", "SpringBoard"}},
        {"searched", false, SORT_BY_MEM, "SP", {"dispatcher", "SpringBoard"}},
        {"searched by name, marker", true, SORT_BY_NAME, "r", {"brixserver", "dispatcher", "SpringBoard", "VELMARK_1"}},
    };
    addSixTasks();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_page.reset();
        // Any existing file is the marker.
        ProcessInfoView& shown = row.marker ? page(procListPath().getData()) : page();
        shown.setSortType(row.order);
        if (row.search) {
            shown.SetSearchStr(row.search);
            shown.showSearchResult();
        } else {
            shown.updatProcList();
        }
        EXPECT_EQ(names(), row.listed);
    }
}

TEST_F(ProcessInfoViewTest, RowsLeftOutLeaveNoGapsAndEachCarriesItsProcesssPosition)
{
    addSixTasks();
    page().updatProcList();
    // The row after the hidden two carries its own position in the memory order.
    EXPECT_EQ(rowPositions(), (std::vector<unsigned>{0, 3, 4, 5}));
}

TEST_F(ProcessInfoViewTest, AnOrderOrASearchTakesEffectAtTheNextRebuild)
{
    addSixTasks();
    page().updatProcList();
    page().setSortType(SORT_BY_NAME);
    EXPECT_EQ(names().front(), "launchd") << "the order changes at the next rebuild";
    page().updatProcList();
    EXPECT_EQ(names().front(), "configd");

    toolkit::TestDriver::typeText(searchBar(), "SP");
    page().SetSearchStr("SP");
    page().showSearchResult();
    EXPECT_EQ(names(), (std::vector<std::string>{"dispatcher", "SpringBoard"}));
    EXPECT_EQ(searchBar().text(), "SP") << "a search keeps its text in the bar";

    page().updatProcList();
    EXPECT_EQ(names().size(), 4u);
    EXPECT_EQ(searchBar().text(), "");
    EXPECT_STREQ(page().getSearchStr(), "SP");
}

TEST_F(ProcessInfoViewTest, KillTheProcessTheSelectedRowShowedUnlessWhiteListed)
{
    fake.addTask(makeTask(1, "systemd", 9));
    fake.addTask(makeTask(77, "worker", 5));
    page().updatProcList();
    EXPECT_FALSE(killButton().isEnabled());
    EXPECT_FALSE(page().checkSelectProc()) << "nothing selected yet";

    page().enableKillButton();
    page().setSelectProcIndex(0);
    EXPECT_TRUE(killButton().isEnabled());
    EXPECT_FALSE(page().checkSelectProc()) << "systemd is white-listed";

    // worker is selected at position 1; a refresh then puts it first, and
    // the selection still means worker, not what position 1 holds now.
    page().setSelectProcIndex(1);
    fake.task(77)->residentBytes = 20 * MB;
    page().updatProcList();
    EXPECT_FALSE(killButton().isEnabled()) << "a rebuild disables the button until a row is tapped";
    EXPECT_EQ(names(), (std::vector<std::string>{"worker", "systemd"}));
    EXPECT_TRUE(page().checkSelectProc());
    EXPECT_TRUE(page().killProc(*page().getSelectProc()).ok());
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{77, SIGKILL}}));

    page().updatProcList();
    EXPECT_EQ(names(), (std::vector<std::string>{"systemd"}));
}

TEST_F(ProcessInfoViewTest, SearchTextKeepsWhatFitsWithoutSplittingACharacter)
{
    // Created outside the capture, so that only output from SetSearchStr itself is compared.
    page();
    EXPECT_EQ(stdoutOf([&] { page().SetSearchStr("tracker"); }), "") << "what the user types is not written out";
    EXPECT_STREQ(page().getSearchStr(), "tracker");

    // 254 ASCII bytes and then a two-byte character: the character does not
    // fit whole into 255 bytes and is left out.
    const std::string text = std::string(254, 'a') + "\xC3\xA9" + "tail";
    page().SetSearchStr(text.c_str());
    EXPECT_EQ(std::string(page().getSearchStr()), std::string(254, 'a'));

    // Exactly 255 bytes fit, so all of them stay and only the text after them is dropped.
    const std::string exact(255, 'b');
    page().SetSearchStr((exact + "overflow").c_str());
    EXPECT_EQ(std::string(page().getSearchStr()), exact);
}

TEST_F(ProcessInfoViewTest, EachRebuildReplacesTheListAndItsLabels)
{
    fake.addTask(makeTask(10, "launchd", 2));
    fake.addTask(makeTask(11, "configd", 1));
    page().updatProcList();
    // Counted after the first rebuild, when the list is already on the page; later rebuilds must
    // leave this number unchanged.
    const std::size_t pageViews = page().getView()->subviews().size();
    for (int i = 0; i < 3; ++i) {
        page().updatProcList();
        page().showSearchResult();
    }
    EXPECT_EQ(page().getView()->subviews().size(), pageViews) << "one list on the page";
    EXPECT_EQ(nativesOf<toolkit::TableView>(*page().getView()).size(), 1u);
    EXPECT_EQ(labels().size(), 8u) << "four labels a row, none left from earlier lists";
}

TEST_F(ProcessInfoViewTest, MessagesStopAtThePage)
{
    // The recording application would hold the message if the page passed it on.
    page().OnMessage(WM_TOUCHUP, 0, 0);
    EXPECT_TRUE(m_app.messages.empty());
}

} // namespace

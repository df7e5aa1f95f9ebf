/*
 * Declares one object that holds the demo's state and answers every toolkit callback the screen
 * needs. The launch callback builds the views; after that, input arrives through the overrides,
 * which change the members below and print a line. The private helpers carry the work that several
 * callbacks share or that launching is split into.
 */
#pragma once
// The demo's screen: a few views and controls, each printing what the
// toolkit told it on standard output so the browser tests can see the input
// arrived. It is its controls' delegate, data source and target.

#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/ApplicationDelegate.h"
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/NavigationBar.h"
#include "Platform/Toolkit/SearchBar.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/WebView.h"
#include "Platform/Toolkit/Window.h"

#include <filesystem>
#include <string>
#include <vector>

namespace demo {

// The object hands its own address to the controls as target, delegate and data source, so it must
// stay alive while they can still call it.
class DemoScreen final : public toolkit::ApplicationDelegate,
                         public toolkit::ControlTarget,
                         public toolkit::TabBarDelegate,
                         public toolkit::NavigationBarDelegate,
                         public toolkit::SearchBarDelegate,
                         public toolkit::TableViewDataSource,
                         public toolkit::TableViewDelegate,
                         public toolkit::ScrollViewDelegate,
                         public toolkit::AlertViewDelegate,
                         public toolkit::ActionSheetDelegate,
                         public toolkit::WebViewDelegate {
public:
    // resources must be an absolute path, because showHelp puts it into a file address.
    explicit DemoScreen(std::filesystem::path resources) : m_resources(std::move(resources)) {}

    void applicationDidFinishLaunching(toolkit::Application& application) override;

    // Takes the events of all buttons, the switch and the segments; the sender tells which one it
    // was.
    void controlEvent(toolkit::Control& sender, toolkit::ControlEvent event) override;
    void tabBarDidSelectItem(toolkit::TabBar& bar, toolkit::TabBarItem& item) override;
    bool navigationBarShouldPopItem(toolkit::NavigationBar& bar, toolkit::NavigationItem& item) override;
    void searchBarTextDidChange(toolkit::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(toolkit::SearchBar& bar) override;
    void searchBarCancelButtonClicked(toolkit::SearchBar& bar) override;
    // Counts the filtered rows, so row numbers in the table's other callbacks are indexes into
    // m_shown, not m_fruit.
    std::size_t numberOfRows(toolkit::TableView& table) override;
    // Held as a plain View, which is enough for controlEvent to flip it and ask for a redraw.
    toolkit::Ref<toolkit::View> m_badge;
    toolkit::Ref<toolkit::TableViewCell> cellForRow(toolkit::TableView& table, std::size_t row) override;
    void commitEditingStyle(toolkit::TableView& table, toolkit::CellEditingStyle style, std::size_t row) override;
    void didSelectRow(toolkit::TableView& table, std::size_t row) override;
    void scrollViewDidScroll(toolkit::ScrollView& view) override;
    void alertViewClickedButtonAtIndex(toolkit::AlertView& alert, int index) override;
    void actionSheetClickedButtonAtIndex(toolkit::ActionSheet& sheet, int index) override;
    // The return value decides whether the page loads.
    bool webViewShouldStartLoad(toolkit::WebView& view, const toolkit::UrlRequest& request,
                                toolkit::NavigationType type) override;
    void webViewDidFinishLoad(toolkit::WebView& view) override;
    void webViewDidFailLoad(toolkit::WebView& view, const std::string& error) override;

private:
    void buildControls(toolkit::View& root);
    void buildLists(toolkit::View& root);
    void filter(const std::string& text);
    // Does nothing if the page is already in the wanted state.
    void showHelp(bool shown);

    std::filesystem::path m_resources;
    toolkit::Ref<toolkit::Window> m_window;
    toolkit::Ref<toolkit::View> m_root;
    toolkit::Ref<toolkit::NavigationBar> m_navigation;
    toolkit::Ref<toolkit::Label> m_taps;
    toolkit::Ref<toolkit::Label> m_last;
    // The three buttons are kept so controlEvent can compare addresses.
    toolkit::Ref<toolkit::Button> m_tapButton;
    toolkit::Ref<toolkit::Button> m_alertButton;
    toolkit::Ref<toolkit::Button> m_helpButton;
    toolkit::Ref<toolkit::TableView> m_table;
    // Created once at launch and then only shown or hidden.
    toolkit::Ref<toolkit::WebView> m_help;
    int m_tapCount = 0;
    // The full list, in display order; only launching and deleting a row change it.
    std::vector<std::string> m_fruit;
    std::vector<std::string> m_shown;  // the fruit matching the search
};

}  // namespace demo

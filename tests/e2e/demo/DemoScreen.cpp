/*
 * Builds the demo's views at launch and then reacts to the toolkit's callbacks, reporting most of
 * them through say. The table reads m_shown, which filter derives from m_fruit, so whatever
 * changes m_shown must also tell the table. The help page is a hidden web view that showHelp
 * slides in over the lists; the navigation bar's back action slides it out again. Buttons, switch
 * and segments all arrive in controlEvent, while the other controls use their own delegate
 * methods.
 */
#include "DemoScreen.h"

#include "DrawnBadge.h"
#include "TappableWebView.h"

#include "Platform/Toolkit/ActivityIndicator.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/BasicAnimation.h"
#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/NavigationItem.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/Switch.h"
#include "Platform/Toolkit/TabBarItem.h"
#include "Platform/Toolkit/TableViewCell.h"
#include "Platform/Toolkit/Transition.h"
#include "Platform/Toolkit/ViewAnimation.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace demo {

using toolkit::makeRef;
using toolkit::Rect;

namespace {

// Works byte by byte. The lambda takes an unsigned char because tolower is undefined for negative
// values other than EOF.
std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// endl flushes each line, so a waiting test sees it without delay.
void say(const std::string& line) { std::cout << line << std::endl; }

// Reports only a touch that ends inside the button. The caller keeps the result in a member, since
// controlEvent recognises buttons by address.
toolkit::Ref<toolkit::Button> roundedButton(const std::string& title, Rect frame, toolkit::ControlTarget* target)
{
    auto button = makeRef<toolkit::Button>(toolkit::ButtonType::RoundedRect, frame);
    button->setTitle(title);
    button->setTitleColor(toolkit::Color::rgba(0.196f, 0.31f, 0.522f, 1));
    button->addTarget(target, toolkit::ControlEvent::TouchUpInside);
    return button;
}

}  // namespace

// Both fruit lists are filled before buildLists, whose reloadData reads m_shown through the data
// source. The window is shown last, once its content is complete.
void DemoScreen::applicationDidFinishLaunching(toolkit::Application&)
{
    m_fruit = {"Apple", "Banana", "Cherry", "Date", "Elderberry", "Fig", "Grape", "Honeydew", "Kiwi", "Lemon", "Mango"};
    m_shown = m_fruit;
    m_window = makeRef<toolkit::Window>();
    m_window->setBackgroundColor(toolkit::Color::black());
    m_root = makeRef<toolkit::View>(Rect{0, 20, 320, 460});
    m_root->setBackgroundColor(toolkit::Color::white(0.95f));
    m_window->addSubview(*m_root);
    buildControls(*m_root);
    buildLists(*m_root);
    m_window->makeKeyAndVisible();
}

void DemoScreen::buildControls(toolkit::View& root)
{
    m_navigation = makeRef<toolkit::NavigationBar>();
    m_navigation->setFrame({0, 0, 320, 44});
    m_navigation->setDelegate(this);
    // Demo is pushed on top of Home, so the bar has an item to go back to from the start.
    m_navigation->pushItem(makeRef<toolkit::NavigationItem>("Home"), toolkit::Animated::No);
    m_navigation->pushItem(makeRef<toolkit::NavigationItem>("Demo"), toolkit::Animated::No);
    root.addSubview(*m_navigation);
    auto spinner = makeRef<toolkit::ActivityIndicator>(Rect{284, 7, 30, 30});
    m_navigation->addSubview(*spinner);
    spinner->startAnimating();

    m_taps = makeRef<toolkit::Label>(Rect{10, 50, 150, 30});
    m_taps->setText("Taps: 0");
    m_taps->setFont(toolkit::Font::boldSystem(17));
    root.addSubview(*m_taps);

    m_tapButton = roundedButton("Tap me", {170, 50, 140, 30}, this);
    root.addSubview(*m_tapButton);

    // The switch and the segments below are not kept in members; controlEvent finds them by type.
    auto toggle = makeRef<toolkit::Switch>(Rect{10, 88, 0, 0});
    toggle->addTarget(this, toolkit::ControlEvent::TouchUpInside);
    root.addSubview(*toggle);

    auto segments = makeRef<toolkit::SegmentedControl>(std::vector<std::string>{"One", "Two", "Three"}, Rect{110, 88, 200, 30});
    segments->setSelectedSegmentIndex(0);
    segments->addTarget(this, toolkit::ControlEvent::ValueChanged);
    root.addSubview(*segments);

    auto search = makeRef<toolkit::SearchBar>();
    search->setFrame({0, 124, 320, 44});
    search->setPlaceholder("Search fruit");
    search->setShowsCancelButton(true);
    search->setDelegate(this);
    root.addSubview(*search);
}

// Adds the lower part of the screen. The table gets its data source and delegates before its first
// reload.
void DemoScreen::buildLists(toolkit::View& root)
{
    m_table = makeRef<toolkit::TableView>(Rect{0, 168, 320, 180});
    m_table->setRowHeight(40);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // TableView has a setDelegate of its own that hides the base class's, so the qualified name is
    // needed to register for scrollViewDidScroll as well.
    m_table->toolkit::ScrollView::setDelegate(this);
    root.addSubview(*m_table);
    m_table->reloadData();

    m_alertButton = roundedButton("Alert", {10, 352, 60, 28}, this);
    root.addSubview(*m_alertButton);
    m_helpButton = roundedButton("Help", {76, 352, 50, 28}, this);
    root.addSubview(*m_helpButton);

    m_badge = makeRef<DrawnBadge>(Rect{132, 351, 180, 30}, "A rather long title drawn in the middle of the badge");
    root.addSubview(*m_badge);
    m_badge->setNeedsDisplay();

    m_last = makeRef<toolkit::Label>(Rect{10, 384, 300, 24});
    m_last->setText("Alert: none");
    m_last->setTextColor(toolkit::Color::rgba(0.2f, 0.2f, 0.5f, 1));
    root.addSubview(*m_last);

    auto tabs = makeRef<toolkit::TabBar>();
    tabs->setFrame({0, 411, 320, 49});
    // One image serves all three items. Their tags 0 to 2 are what tabBarDidSelectItem goes by.
    auto icon = toolkit::Image::fromFile((m_resources / "tab.png").string());
    tabs->setItems({makeRef<toolkit::TabBarItem>("Memory", icon, 0), makeRef<toolkit::TabBarItem>("Processes", icon, 1),
                    makeRef<toolkit::TabBarItem>("More", icon, 2)});
    tabs->setDelegate(this);
    root.addSubview(*tabs);

    // Fills the space between the bars: top 44 plus height 367 gives 411, where the tab bar
    // starts. It stays hidden until showHelp(true).
    m_help = makeRef<TappableWebView>(Rect{0, 44, 320, 367});
    m_help->setDelegate(this);
    m_help->setHidden(true);
    root.addSubview(*m_help);
}

// Compares the sender's address with the known buttons first, then tries its type. A second switch
// or segmented control would land in the same branch as the first, so it would need a member to be
// told apart.
void DemoScreen::controlEvent(toolkit::Control& sender, toolkit::ControlEvent)
{
    if (&sender == m_tapButton.get()) {
        m_taps->setText("Taps: " + std::to_string(++m_tapCount));
        say("button tapped " + std::to_string(m_tapCount));
    } else if (&sender == m_alertButton.get()) {
        auto alert = makeRef<toolkit::AlertView>("Demo alert", "Pick one", this);
        alert->addButton("Cancel");
        alert->addButton("OK");
        alert->show();
    } else if (&sender == m_helpButton.get()) {
        showHelp(true);
    } else if (auto* toggle = dynamic_cast<toolkit::Switch*>(&sender)) {
        say(toggle->isOn() ? "switch on" : "switch off");
        // The flip's direction follows the switch's new state, so turning it off mirrors turning
        // it on.
        toolkit::ViewAnimation flip(toggle->isOn() ? toolkit::ViewTransitionStyle::FlipFromLeft
                                                   : toolkit::ViewTransitionStyle::FlipFromRight,
                                    *m_badge);
        flip.setDuration(0.6);
        flip.commit();
        m_badge->setNeedsDisplay();
    } else if (auto* segments = dynamic_cast<toolkit::SegmentedControl*>(&sender)) {
        say("segment " + std::to_string(segments->selectedSegmentIndex()));
        // The tap label fades from invisible to opaque in half a second, which makes the segment
        // change visible on screen.
        auto fade = makeRef<toolkit::BasicAnimation>("opacity");
        fade->setFromValue(0);
        fade->setToValue(1);
        fade->setDuration(0.5);
        m_taps->layer().addAnimation(*fade, "animateOpacity");
    }
}

// Slides the help page in from the right or out to the left-hand side's opposite, by choosing the
// push's subtype from shown. Hiding does not pop the Help item, because the only call that hides
// comes from the bar's own pop.
void DemoScreen::showHelp(bool shown)
{
    // True when the page is already in the wanted state: with the page visible, showHelp(true)
    // compares true with true and returns. Without this a second tap on Help would push another
    // Help item.
    if (shown == !m_help->isHidden())
        return;
    auto push = makeRef<toolkit::Transition>(toolkit::TransitionType::Push,
                                             shown ? toolkit::TransitionSubtype::FromRight : toolkit::TransitionSubtype::FromLeft);
    push->setDuration(0.4);
    m_help->layer().addAnimation(*push, "helpTransition");
    m_help->setHidden(!shown);
    if (shown) {
        m_navigation->pushItem(makeRef<toolkit::NavigationItem>("Help"));
        toolkit::UrlRequest request;
        request.url = "file://localhost" + (m_resources / "page.html").string();
        m_help->loadRequest(request);
    }
}

void DemoScreen::tabBarDidSelectItem(toolkit::TabBar&, toolkit::TabBarItem& item)
{
    say("tab selected " + std::to_string(item.tag()));
    // Tag 2 is the More item; the other tabs only print their line.
    if (item.tag() == 2) {
        auto sheet = makeRef<toolkit::ActionSheet>("More options", this, "Cancel", "Forget everything");
        sheet->addOtherButton("Keep going");
        sheet->showInView(*m_root);
    }
}

void DemoScreen::actionSheetClickedButtonAtIndex(toolkit::ActionSheet& sheet, int index)
{
    say("sheet button " + std::to_string(index) + " " + sheet.buttonTitle(index));
}

// Returning true lets the bar pop the item. When the help page is not shown, showHelp returns
// early and only the line is printed.
bool DemoScreen::navigationBarShouldPopItem(toolkit::NavigationBar&, toolkit::NavigationItem&)
{
    say("navigation back");
    showHelp(false);
    return true;
}

void DemoScreen::searchBarTextDidChange(toolkit::SearchBar&, const std::string& text)
{
    say("search text " + text);
    filter(text);
}

// No filtering is needed here, as searchBarTextDidChange has already filtered on each change; this
// only gives up the input focus.
void DemoScreen::searchBarSearchButtonClicked(toolkit::SearchBar& bar)
{
    say("search pressed " + bar.text());
    bar.resignFirstResponder();
}

void DemoScreen::searchBarCancelButtonClicked(toolkit::SearchBar& bar)
{
    say("search cancelled");
    bar.setText("");
    bar.resignFirstResponder();
    // Called directly, so the full list comes back whether or not setText reports a change.
    filter("");
}

// Starts again from m_fruit each time, so deleting a letter brings rows back, in their original
// order. Case is ignored: "AN" leaves Banana and Mango. An empty text is found in every name and
// shows the whole list.
void DemoScreen::filter(const std::string& text)
{
    m_shown.clear();
    for (const auto& fruit : m_fruit) {
        if (lowercase(fruit).find(lowercase(text)) != std::string::npos)
            m_shown.push_back(fruit);
    }
    m_table->reloadData();
}

std::size_t DemoScreen::numberOfRows(toolkit::TableView&) { return m_shown.size(); }

// row must be below numberOfRows. The accessory goes by the name, not the row, so it stays with
// its fruit when the list is filtered.
toolkit::Ref<toolkit::TableViewCell> DemoScreen::cellForRow(toolkit::TableView&, std::size_t row)
{
    auto cell = makeRef<toolkit::TableViewCell>();
    cell->setText(m_shown[row]);
    if (m_shown[row] == "Cherry")
        cell->setAccessoryType(toolkit::CellAccessoryType::Checkmark);
    else if (m_shown[row] == "Apple")
        cell->setAccessoryType(toolkit::CellAccessoryType::DisclosureIndicator);
    return cell;
}

// Removes the fruit from both lists, or the next filter would bring it back. The row counts only
// in m_shown: filtered by "an", Mango is row 1 there but index 10 in m_fruit, hence the search by
// value. It is always found, since m_shown holds only names taken from m_fruit.
void DemoScreen::commitEditingStyle(toolkit::TableView& table, toolkit::CellEditingStyle, std::size_t row)
{
    // A copy, because the erase below destroys the element.
    const std::string gone = m_shown[row];
    say("row deleted " + gone);
    m_shown.erase(m_shown.begin() + static_cast<std::ptrdiff_t>(row));
    m_fruit.erase(std::find(m_fruit.begin(), m_fruit.end(), gone));
    // Comes after the erase, so that numberOfRows already gives the new count if the table asks.
    table.deleteRows({row});
}

void DemoScreen::didSelectRow(toolkit::TableView&, std::size_t row) { say("row selected " + m_shown[row]); }

void DemoScreen::scrollViewDidScroll(toolkit::ScrollView& view)
{
    // The cast drops the fraction, so an offset of 39.8 prints as 39.
    say("table scrolled to " + std::to_string(static_cast<int>(view.contentOffset().y)));
}

void DemoScreen::alertViewClickedButtonAtIndex(toolkit::AlertView& alert, int index)
{
    say("alert button " + std::to_string(index));
    m_last->setText("Alert: " + alert.buttonTitle(index));
}

bool DemoScreen::webViewShouldStartLoad(toolkit::WebView&, const toolkit::UrlRequest& request, toolkit::NavigationType)
{
    const std::string page = std::filesystem::path(request.url).filename().string();
    bool allowed = page != "blocked.html";
    say(std::string(allowed ? "navigation allowed " : "navigation refused ") + page);
    return allowed;
}

void DemoScreen::webViewDidFinishLoad(toolkit::WebView& view)
{
    say("page loaded " + std::filesystem::path(view.request()->url).filename().string());
}

void DemoScreen::webViewDidFailLoad(toolkit::WebView&, const std::string& error) { say("page failed: " + error); }

}  // namespace demo

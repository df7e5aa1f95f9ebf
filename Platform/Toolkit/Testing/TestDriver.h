// Acts as the user of the toolkit in tests, on any tree of views, on the
// screen or not: it skips the checks of the production input path
// (UserInput), which tests of that path call themselves. Each entry point
// returns false when the action could not happen (nothing at the point, a
// control that does not take it, an index out of range).
#pragma once

#include "Platform/Toolkit/Clock.h"
#include "Platform/Toolkit/Device.h"
#include "Platform/Toolkit/Geometry.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace toolkit {

class ActionSheet;
class AlertView;
class Button;
class NavigationBar;
class ScrollView;
class SearchBar;
class SegmentedControl;
class Switch;
class TabBar;
class TableView;
class View;
class WebView;
struct SearchTextEdit;

class TestDriver {
public:
    // A finger down and up at `location` in `view`'s coordinates, delivered
    // to the deepest view of the tree that takes touches there.
    static bool tap(View& view, Point location);
    // Down at `from`, moved to `to`, up at `to`, all to the view hit at `from`.
    static bool drag(View& view, Point from, Point to);
    static bool releaseButtonInside(Button& button);
    static bool toggleSwitch(Switch& control);

    static void typeText(SearchBar& bar, std::string_view characters);
    static void replaceSearchText(SearchBar& bar, std::string text);
    static void editSearchText(SearchBar& bar, SearchTextEdit edit);
    static void deleteBackward(SearchBar& bar);
    static void pressSearch(SearchBar& bar);
    static bool pressCancel(SearchBar& bar);
    static bool pressBookmark(SearchBar& bar);
    static void endEditing(SearchBar& bar);

    static bool pickSegment(SegmentedControl& control, int index);
    static bool selectTab(TabBar& bar, std::size_t index);
    static bool pressBackButton(NavigationBar& bar);
    static bool selectRow(TableView& table, std::size_t row);
    static bool swipeDeleteRow(TableView& table, std::size_t row);
    static bool pressAlertButton(AlertView& alert, int index);
    static bool pressSheetButton(ActionSheet& sheet, int index);
    // A table, or a web view's scroller.
    static bool scroll(ScrollView& view, Point offset);

    static bool followLink(WebView& view, std::string url);
    static bool finishLoad(WebView& view, Size contentSize);
    static bool failLoad(WebView& view, std::string error);

    static void deliverAcceleration(double x, double y, double z);
    static void changeOrientation(DeviceOrientation orientation);

    static void resignActive();
    static void becomeActive();

    // Test clock only: time moves on and the due timers fire in order.
    static void advanceClock(Duration duration);
    // Runs the turn: posted work, due timers, the end-of-turn flush.
    static void runUntilIdle();
};

} // namespace toolkit

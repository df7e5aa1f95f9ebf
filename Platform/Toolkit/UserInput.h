// The one way the user's input enters the application, as a windowing
// system delivers it. A touch at a point of the key window goes to the view
// hit-tested there. A control activated by name (what a keyboard or a
// screen reader does) has to be one a finger could reach at that moment,
// at its centre or at the part being operated. While an alert or action
// sheet is shown, only that dialog takes input. Refused input changes
// nothing, returns false and is logged at debug level. Device readings are
// not the user's touch and always pass.
#pragma once

#include "Platform/Toolkit/Device.h"
#include "Platform/Toolkit/Geometry.h"

#include <cstddef>
#include <string>

namespace toolkit {

class ButtonDialog;
class Button;
class NavigationBar;
class ScrollView;
class SegmentedControl;
class Switch;
class TabBar;
class TableView;
class View;
class WebView;

class UserInput {
public:
    // A finger down and up at `location` on the key window.
    static bool tapAt(Point location);
    // A finger down and up at `location` in `view`'s coordinates: only when
    // the touch lands on `view` or a view inside it, so a view covered by
    // another (a dialog) is not touched through it.
    static bool tap(View& view, Point location);

    // A button or switch touched at its centre.
    static bool pressButton(Button& button);
    static bool toggleSwitch(Switch& control);
    static bool pickSegment(SegmentedControl& control, int index);
    static bool selectTab(TabBar& bar, std::size_t index);
    static bool pressBackButton(NavigationBar& bar);
    // The row has to be on the screen: the centre of its visible part is
    // what has to be reachable.
    static bool selectRow(TableView& table, std::size_t row);
    static bool swipeDeleteRow(TableView& table, std::size_t row);
    static bool scroll(ScrollView& view, Point offset);
    static bool pressDialogButton(ButtonDialog& dialog, int index);
    static bool followLink(WebView& view, std::string url);

    // Whether `view` can be operated now (reachable at its centre); logs a
    // refusal naming `action`. For controls whose actions have no entry
    // point here (the search bar's edits).
    static bool canOperate(const View& view, const char* action);

    static void deliverAcceleration(double x, double y, double z);
    static void changeOrientation(DeviceOrientation orientation);

private:
    static bool reaches(const View& view, Point location, const char* action);
};

} // namespace toolkit

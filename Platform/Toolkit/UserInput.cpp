/*
 * Turns taps and named control actions into calls on views, after checking that a finger could get
 * there. A tap is hit-tested from the key window and goes through the touch handlers of the view
 * found. The other controls are checked at one point with reaches() and then told directly through
 * their own user methods. The checks are chained with &&, so the first one that fails stops the
 * action before the control is called.
 */
#include "Platform/Toolkit/UserInput.h"

#include "Platform/Toolkit/Accelerometer.h"
#include "Platform/Toolkit/ButtonDialog.h"
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/DebugLog.h"
#include "Platform/Toolkit/NavigationBar.h"
#include "Platform/Toolkit/Reachability.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/Switch.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/Touch.h"
#include "Platform/Toolkit/WebView.h"
#include "Platform/Toolkit/Window.h"

#include <algorithm>

namespace toolkit {

namespace {
void logRefusal(const char* action, const View& view, const char* why)
{
    debugLog("%s on %s %llu refused: %s", action, view.kindName(), static_cast<unsigned long long>(view.id()), why);
}

// In the view's own coordinates, so it moves with the scroll offset: bounds at (0, 100) sized 320
// by 480 give (160, 340).
Point centreOf(const View& view)
{
    return Rect(view.bounds().origin, view.bounds().size).center();
}

// The part of `row` the table shows now, in the table's coordinates; empty
// when the row is scrolled away or does not exist.
Rect visiblePartOfRow(const TableView& table, std::size_t row)
{
    if (row >= table.numberOfRows())
        return {};
    const Rect rect = table.rectForRow(row);
    const Rect shown = table.bounds();
    // Clips top and bottom only. A row from 80 to 124 in bounds from 100 to 500 leaves 100 to 124,
    // so the point tested later is at y 112, not at the row's own centre 102.
    const float top = std::max(rect.y(), shown.y());
    const float bottom = std::min(rect.maxY(), shown.maxY());
    if (bottom <= top)
        return {};
    return {rect.x(), top, rect.width(), bottom - top};
}
} // namespace

bool UserInput::reaches(const View& view, Point location, const char* action)
{
    const Refusal refusal = whyUnreachableAt(view, location);
    if (refusal == Refusal::None)
        return true;
    logRefusal(action, view, describe(refusal));
    return false;
}

bool UserInput::canOperate(const View& view, const char* action)
{
    return reaches(view, centreOf(view), action);
}

bool UserInput::tapAt(Point location)
{
    Window* window = Window::keyWindow();
    if (!window) {
        debugLog("tap at %g,%g refused: no key window", static_cast<double>(location.x), static_cast<double>(location.y));
        return false;
    }
    // Held by reference so that the view outlives both the check and the delivery, whatever the
    // handlers release.
    Ref<View> hit(window->hitTest(location));
    if (!hit) {
        debugLog("tap at %g,%g refused: nothing there", static_cast<double>(location.x), static_cast<double>(location.y));
        return false;
    }
    // Being hit is not enough: the view found has to pass this check too before any handler runs.
    if (const Refusal refusal = whyUnreachable(*hit); refusal != Refusal::None) {
        logRefusal("tap", *hit, describe(refusal));
        return false;
    }
    deliverTap(*hit, location);
    return true;
}

bool UserInput::tap(View& view, Point location)
{
    // The check takes the point in the view's coordinates, while tapAt() needs the window's.
    // tapAt() hit-tests afresh, so a subview at that point gets the touch first.
    return reaches(view, location, "tap") && tapAt(view.convertToWindow(location));
}

bool UserInput::pressButton(Button& button)
{
    // Goes in as a real touch, so the button's touch handlers decide what happens; true means the
    // touch was delivered.
    return tap(button, centreOf(button));
}

bool UserInput::toggleSwitch(Switch& control)
{
    return tap(control, centreOf(control));
}

bool UserInput::pickSegment(SegmentedControl& control, int index)
{
    // The centre of the whole control is checked, whichever segment is asked for.
    return canOperate(control, "selectSegment") && control.userSelectSegment(index);
}

bool UserInput::selectTab(TabBar& bar, std::size_t index)
{
    // The tabs share the bar's width equally.
    const std::size_t count = std::max<std::size_t>(bar.items().size(), 1);
    // The count is at least 1, which avoids dividing by zero on an empty bar; the index test below
    // then refuses it. With 4 tabs on a bar 320 wide each gets 80, and index 2 has its centre at x
    // 200.
    const float width = bar.bounds().width() / static_cast<float>(count);
    const Point centre{bar.bounds().x() + width * (static_cast<float>(index) + 0.5f), centreOf(bar).y};
    // The index comes first, so a point beyond the last tab is never checked for reach.
    return index < bar.items().size() && reaches(bar, centre, "selectTab") && bar.userSelect(index);
}

bool UserInput::pressBackButton(NavigationBar& bar)
{
    const Rect button = bar.backButtonRect();
    // A rectangle without width means there is no button to press, so neither the reach check nor
    // the bar is asked.
    return button.width() > 0 && reaches(bar, button.center(), "back") && bar.userPressBackButton();
}

bool UserInput::selectRow(TableView& table, std::size_t row)
{
    const Rect shown = visiblePartOfRow(table, row);
    // Zero height covers both a row scrolled away and one past the end, so the table is only asked
    // about rows that are showing.
    return shown.height() > 0 && reaches(table, shown.center(), "selectRow") && table.userSelectRow(row);
}

bool UserInput::swipeDeleteRow(TableView& table, std::size_t row)
{
    const Rect shown = visiblePartOfRow(table, row);
    return shown.height() > 0 && reaches(table, shown.center(), "deleteRow") && table.userDeleteRow(row);
}

bool UserInput::scroll(ScrollView& view, Point offset)
{
    return canOperate(view, "scroll") && view.userScroll(offset);
}

bool UserInput::pressDialogButton(ButtonDialog& dialog, int index)
{
    return canOperate(dialog, "dialogButton") && dialog.userPressButton(index);
}

bool UserInput::followLink(WebView& view, std::string url)
{
    if (!canOperate(view, "navigate"))
        return false;
    // True means the link was handed over. The web view starts the navigation in a later task,
    // where its delegate can still turn it down.
    view.userFollowLink(std::move(url));
    return true;
}

void UserInput::deliverAcceleration(double x, double y, double z)
{
    Accelerometer::shared().deliver({x, y, z, 0});
}

void UserInput::changeOrientation(DeviceOrientation orientation)
{
    Device::current().changeOrientation(orientation);
}

} // namespace toolkit

/*
 * Turns test actions into the calls that user input would cause. Taps and drags are converted to
 * window coordinates, hit-tested from the root of the view's tree and delivered to the view found
 * there, which may not be the one passed in. Search bars, tables, alerts and other controls with
 * user actions of their own are called directly, with no hit test here. Clock and idle calls go to
 * the main run loop.
 */
#include "Platform/Toolkit/Testing/TestDriver.h"

#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/NavigationBar.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/SearchBar.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/Switch.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/UserInput.h"
#include "Platform/Toolkit/WebView.h"

namespace toolkit {

namespace {
// Climbs to the topmost superview, so a tree that is not on the screen can be hit-tested too; a
// lone view is its own root.
View& rootOf(View& view)
{
    View* top = &view;
    while (top->superview())
        top = top->superview();
    return *top;
}

// The view that takes a touch at `location` of `view`, and where that is on the screen.
Ref<View> hitAt(View& view, Point location, Point& screenPoint)
{
    screenPoint = view.convertToWindow(location);
    return Ref<View>(rootOf(view).hitTest(screenPoint));
}

// Taps the middle of `view`, but only when the view itself takes the touch
// there (not something lying over it).
bool tapOwnCentre(View& view)
{
    const Point centre = view.bounds().center();
    Point screenPoint;
    // A subview of the control that takes the touch also gives false, and then no touch is
    // delivered at all.
    return hitAt(view, centre, screenPoint).get() == &view && TestDriver::tap(view, centre);
}
} // namespace

bool TestDriver::tap(View& view, Point location)
{
    Point screenPoint;
    // Holding a reference keeps the view alive should its handler take it out of the tree.
    Ref<View> hit = hitAt(view, location, screenPoint);
    if (!hit)
        return false;
    deliverTap(*hit, screenPoint);
    return true;
}

bool TestDriver::drag(View& view, Point from, Point to)
{
    Point start;
    Ref<View> hit = hitAt(view, from, start);
    if (!hit)
        return false;
    // Converted before the touch begins, since the handlers may move or scroll the view and the
    // same point would then map elsewhere.
    const Touch end{view.convertToWindow(to), 1};
    hit->touchBegan(Touch{start, 1});
    hit->touchMoved(end);
    hit->touchEnded(end);
    return true;
}

bool TestDriver::releaseButtonInside(Button& button)
{
    return tapOwnCentre(button);
}

bool TestDriver::toggleSwitch(Switch& control)
{
    return tapOwnCentre(control);
}

void TestDriver::typeText(SearchBar& bar, std::string_view characters)
{
    bar.userType(characters);
}

void TestDriver::replaceSearchText(SearchBar& bar, std::string text)
{
    bar.userReplaceText(std::move(text));
}

void TestDriver::editSearchText(SearchBar& bar, SearchTextEdit edit)
{
    bar.userEditText(std::move(edit));
}

void TestDriver::deleteBackward(SearchBar& bar)
{
    bar.userDeleteBackward();
}

void TestDriver::pressSearch(SearchBar& bar)
{
    bar.userPressSearch();
}

bool TestDriver::pressCancel(SearchBar& bar)
{
    return bar.userPressCancel();
}

bool TestDriver::pressBookmark(SearchBar& bar)
{
    return bar.userPressBookmark();
}

void TestDriver::endEditing(SearchBar& bar)
{
    bar.resignFirstResponder();
}

bool TestDriver::pickSegment(SegmentedControl& control, int index)
{
    return control.userSelectSegment(index);
}

bool TestDriver::selectTab(TabBar& bar, std::size_t index)
{
    return bar.userSelect(index);
}

bool TestDriver::pressBackButton(NavigationBar& bar)
{
    return bar.userPressBackButton();
}

bool TestDriver::selectRow(TableView& table, std::size_t row)
{
    // The row need not be in view, as the table scrolls to it first; unlike a plain selectRow(),
    // this also tells the delegate.
    return table.userSelectRow(row);
}

bool TestDriver::swipeDeleteRow(TableView& table, std::size_t row)
{
    // True means that the data source was handed the edit, not that the row count has changed.
    return table.userDeleteRow(row);
}

bool TestDriver::pressAlertButton(AlertView& alert, int index)
{
    return alert.userPressButton(index);
}

bool TestDriver::pressSheetButton(ActionSheet& sheet, int index)
{
    return sheet.userPressButton(index);
}

bool TestDriver::scroll(ScrollView& view, Point offset)
{
    return view.userScroll(offset);
}

bool TestDriver::followLink(WebView& view, std::string url)
{
    view.userFollowLink(std::move(url));
    // True says only that the link was passed on, not that a page loads.
    return true;
}

bool TestDriver::finishLoad(WebView& view, Size contentSize)
{
    return view.pageFinishedLoading(contentSize);
}

bool TestDriver::failLoad(WebView& view, std::string error)
{
    return view.pageFailedLoading(std::move(error));
}

void TestDriver::deliverAcceleration(double x, double y, double z)
{
    UserInput::deliverAcceleration(x, y, z);
}

void TestDriver::changeOrientation(DeviceOrientation orientation)
{
    UserInput::changeOrientation(orientation);
}

void TestDriver::resignActive()
{
    // Without a shared application there is nothing to notify, and the call does nothing.
    if (Application* application = Application::shared())
        application->resignActive();
}

void TestDriver::becomeActive()
{
    if (Application* application = Application::shared())
        application->becomeActive();
}

void TestDriver::advanceClock(Duration duration)
{
    // Goes through the run loop because moving the clock alone would fire no timers.
    RunLoop::main().advanceBy(duration);
}

void TestDriver::runUntilIdle()
{
    RunLoop::main().runUntilIdle();
}

} // namespace toolkit

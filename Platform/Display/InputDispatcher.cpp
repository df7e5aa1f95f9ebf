#include "Platform/Display/InputDispatcher.h"

#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/ButtonDialog.h"
#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/DebugLog.h"
#include "Platform/Toolkit/NavigationBar.h"
#include "Platform/Toolkit/Reachability.h"
#include "Platform/Toolkit/SearchBar.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/Switch.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/UserInput.h"
#include "Platform/Toolkit/WebView.h"

#include <array>
#include <utility>

namespace display {

using server::InputEvent;
using server::InputType;
using server::PageAddresses;

namespace {

using toolkit::UserInput;

// The object by id, when it is of the wanted class. Whether it can take the
// input is the toolkit's call.
template <class T>
T* find(std::uint64_t id)
{
    auto* object = toolkit::ChangeTracker::shared().find<T>(id);
    if (!object)
        toolkit::debugLog("input for %llu dropped: no such view of that kind", static_cast<unsigned long long>(id));
    return object;
}

template <class T, class Action>
bool on(std::uint64_t id, Action action)
{
    auto* view = find<T>(id);
    return view && action(*view);
}

// The search bar's edits go to the bar itself once the toolkit has said it
// can be operated.
template <class Edit>
bool editSearch(std::uint64_t id, const char* action, Edit edit)
{
    return on<toolkit::SearchBar>(id, [&](auto& bar) { return UserInput::canOperate(bar, action) && edit(bar); });
}

toolkit::Point point(const InputEvent& event) { return {static_cast<float>(event.x), static_cast<float>(event.y)}; }

std::optional<toolkit::DeviceOrientation> orientationNamed(const std::string& name)
{
    static constexpr std::array<std::pair<std::string_view, toolkit::DeviceOrientation>, 4> kNames{{
        {"portrait", toolkit::DeviceOrientation::Portrait},
        {"portraitUpsideDown", toolkit::DeviceOrientation::PortraitUpsideDown},
        {"landscapeLeft", toolkit::DeviceOrientation::LandscapeLeft},
        {"landscapeRight", toolkit::DeviceOrientation::LandscapeRight},
    }};
    for (const auto& [known, orientation] : kNames) {
        if (known == name)
            return orientation;
    }
    return std::nullopt;
}

// Reports of a load count only for the page the web view is loading now:
// a late report from a browser that was still on the previous page is not
// taken for the new one.
bool isCurrentLoad(const toolkit::WebView& view, const PageAddresses& addresses, const std::string& shown)
{
    if (!view.isLoading() || !view.request())
        return false;
    auto expected = addresses.browserAddress(view.request()->url);
    return expected ? *expected == shown : shown.empty();
}

}  // namespace

bool InputDispatcher::dispatch(const InputEvent& event)
{
    switch (event.type) {
    case InputType::Acceleration:
        UserInput::deliverAcceleration(event.x, event.y, event.z);
        return true;
    case InputType::Orientation:
        if (auto orientation = orientationNamed(event.text)) {
            UserInput::changeOrientation(*orientation);
            return true;
        }
        return false;
    default:
        return dispatchToView(event);
    }
}

bool InputDispatcher::dispatchToView(const InputEvent& event)
{
    const auto id = event.id;
    const auto index = event.index;
    switch (event.type) {
    case InputType::Tap:
        return on<toolkit::View>(id, [&](auto& view) { return UserInput::tap(view, point(event)); });
    case InputType::Press:
        return on<toolkit::Button>(id, [](auto& button) { return UserInput::pressButton(button); });
    case InputType::Toggle:
        // The browser says which way it saw the switch go; a switch already
        // there (another browser was quicker) is left alone.
        return on<toolkit::Switch>(id, [&](auto& control) { return control.isOn() != event.on && UserInput::toggleSwitch(control); });
    case InputType::SelectTab:
        return index >= 0 && on<toolkit::TabBar>(id, [&](auto& bar) { return UserInput::selectTab(bar, static_cast<std::size_t>(index)); });
    case InputType::Back:
        return on<toolkit::NavigationBar>(id, [](auto& bar) { return UserInput::pressBackButton(bar); });
    case InputType::SelectRow:
        return index >= 0 && on<toolkit::TableView>(id, [&](auto& table) { return UserInput::selectRow(table, static_cast<std::size_t>(index)); });
    case InputType::DeleteRow:
        return index >= 0 && on<toolkit::TableView>(id, [&](auto& table) { return UserInput::swipeDeleteRow(table, static_cast<std::size_t>(index)); });
    case InputType::Scroll:
        return on<toolkit::ScrollView>(id, [&](auto& view) { return UserInput::scroll(view, point(event)); });
    case InputType::SearchText:
        return editSearch(id, "searchText", [&](auto& bar) {
            bar.userEditText({event.base, event.text, event.source, event.edit});
            return true;
        });
    case InputType::SearchEnd:
        return editSearch(id, "searchEnd", [](auto& bar) {
            bar.resignFirstResponder();
            return true;
        });
    case InputType::SearchButton:
        return editSearch(id, "searchButton", [](auto& bar) {
            bar.userPressSearch();
            return true;
        });
    case InputType::SearchCancel:
        return editSearch(id, "searchCancel", [](auto& bar) { return bar.userPressCancel(); });
    case InputType::SearchBookmark:
        return editSearch(id, "searchBookmark", [](auto& bar) { return bar.userPressBookmark(); });
    case InputType::SelectSegment:
        return on<toolkit::SegmentedControl>(id, [&](auto& control) { return UserInput::pickSegment(control, index); });
    case InputType::DialogButton:
        return on<toolkit::ButtonDialog>(id, [&](auto& dialog) { return UserInput::pressDialogButton(dialog, index); });
    // A load report is the web view's own news, not the user's doing: it
    // counts while the view is on the screen, dialog or not.
    case InputType::LoadFinished:
        return on<toolkit::WebView>(id, [&](auto& view) {
            return toolkit::isOnScreen(view) && isCurrentLoad(view, m_addresses, event.text) &&
                   view.pageFinishedLoading({static_cast<float>(event.x), static_cast<float>(event.y)});
        });
    case InputType::LoadFailed:
        return on<toolkit::WebView>(id, [&](auto& view) {
            return toolkit::isOnScreen(view) && isCurrentLoad(view, m_addresses, event.text) &&
                   view.pageFailedLoading("the page could not be shown");
        });
    case InputType::Navigate:
        return on<toolkit::WebView>(id, [&](auto& view) {
            auto address = m_addresses.programAddress(event.text);
            return address && UserInput::followLink(view, *address);
        });
    case InputType::Acceleration:
    case InputType::Orientation:
        break;
    }
    return false;
}

}  // namespace display

#include "Platform/Display/InputDispatcher.h"

#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/NavigationBar.h"
#include "Platform/Toolkit/SearchBar.h"
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/Switch.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/TestDriver.h"
#include "Platform/Toolkit/WebView.h"
#include "Platform/Toolkit/Window.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace display {

namespace {

using toolkit::TestDriver;

// The view by id, of the wanted class, if it is on the key window and
// nothing on the way up hides it.
template <class T>
T* visible(std::uint64_t id)
{
    auto* view = toolkit::ChangeTracker::shared().find<T>(id);
    auto* window = toolkit::Window::keyWindow();
    if (!view || !window || (static_cast<toolkit::View*>(view) != window && !view->isDescendantOf(*window)))
        return nullptr;
    for (const toolkit::View* ancestor = view; ancestor; ancestor = ancestor->superview()) {
        if (ancestor->isHidden())
            return nullptr;
    }
    return view;
}

template <class T, class Action>
bool on(std::uint64_t id, Action action)
{
    auto* view = visible<T>(id);
    return view && action(*view);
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
    return expected.is_null() ? shown.empty() : expected == shown;
}

}  // namespace

bool InputDispatcher::dispatch(const InputEvent& event)
{
    switch (event.type) {
    case InputType::Acceleration:
        TestDriver::deliverAcceleration(event.x, event.y, event.z);
        return true;
    case InputType::Orientation:
        if (auto orientation = orientationNamed(event.text)) {
            TestDriver::changeOrientation(*orientation);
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
        return on<toolkit::View>(id, [&](auto& view) { return TestDriver::tap(view, point(event)); });
    case InputType::Press:
        return on<toolkit::Button>(id, [](auto& button) { return TestDriver::releaseButtonInside(button); });
    case InputType::Toggle:
        // The browser says which way it saw the switch go; a switch already
        // there (another browser was quicker) is left alone.
        return on<toolkit::Switch>(id, [&](auto& control) { return control.isOn() != event.on && TestDriver::toggleSwitch(control); });
    case InputType::SelectTab:
        return index >= 0 && on<toolkit::TabBar>(id, [&](auto& bar) { return TestDriver::selectTab(bar, static_cast<std::size_t>(index)); });
    case InputType::Back:
        return on<toolkit::NavigationBar>(id, [](auto& bar) { return TestDriver::pressBackButton(bar); });
    case InputType::SelectRow:
        return index >= 0 && on<toolkit::TableView>(id, [&](auto& table) { return TestDriver::selectRow(table, static_cast<std::size_t>(index)); });
    case InputType::DeleteRow:
        return index >= 0 && on<toolkit::TableView>(id, [&](auto& table) { return TestDriver::swipeDeleteRow(table, static_cast<std::size_t>(index)); });
    case InputType::Scroll:
        return on<toolkit::ScrollView>(id, [&](auto& view) { return TestDriver::scroll(view, point(event)); });
    case InputType::SearchText:
        return on<toolkit::SearchBar>(id, [&](auto& bar) {
            bar.userEditText({event.base, event.text, event.source, event.edit});
            return true;
        });
    case InputType::SearchEnd:
        return on<toolkit::SearchBar>(id, [](auto& bar) {
            TestDriver::endEditing(bar);
            return true;
        });
    case InputType::SearchButton:
        return on<toolkit::SearchBar>(id, [](auto& bar) {
            TestDriver::pressSearch(bar);
            return true;
        });
    case InputType::SearchCancel:
        return on<toolkit::SearchBar>(id, [](auto& bar) { return TestDriver::pressCancel(bar); });
    case InputType::SearchBookmark:
        return on<toolkit::SearchBar>(id, [](auto& bar) { return TestDriver::pressBookmark(bar); });
    case InputType::SelectSegment:
        return on<toolkit::SegmentedControl>(id, [&](auto& control) { return TestDriver::pickSegment(control, index); });
    case InputType::DialogButton:
        if (auto* alert = visible<toolkit::AlertView>(id))
            return TestDriver::pressAlertButton(*alert, index);
        return on<toolkit::ActionSheet>(id, [&](auto& sheet) { return TestDriver::pressSheetButton(sheet, index); });
    case InputType::LoadFinished:
        return on<toolkit::WebView>(id, [&](auto& view) {
            return isCurrentLoad(view, m_addresses, event.text) &&
                   TestDriver::finishLoad(view, {static_cast<float>(event.x), static_cast<float>(event.y)});
        });
    case InputType::LoadFailed:
        return on<toolkit::WebView>(id, [&](auto& view) {
            return isCurrentLoad(view, m_addresses, event.text) && TestDriver::failLoad(view, "the page could not be shown");
        });
    case InputType::Navigate:
        return on<toolkit::WebView>(id, [&](auto& view) {
            auto address = m_addresses.programAddress(event.text);
            return address && TestDriver::followLink(view, *address);
        });
    case InputType::Acceleration:
    case InputType::Orientation:
        break;
    }
    return false;
}

}  // namespace display

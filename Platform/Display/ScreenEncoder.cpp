#include "Platform/Display/ScreenEncoder.h"

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/TableViewCell.h"
#include "Platform/Toolkit/WebView.h"
#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Window.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace display {

using nlohmann::json;

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kKinds{{
    {"View", "view"},
    {"Window", "window"},
    {"Label", "label"},
    {"Button", "button"},
    {"Switch", "switch"},
    {"TabBar", "tabbar"},
    {"NavigationBar", "navbar"},
    {"TableView", "table"},
    {"TableViewCell", "cell"},
    {"SearchBar", "searchbar"},
    {"SegmentedControl", "segmented"},
    {"AlertView", "alert"},
    {"ActionSheet", "sheet"},
    {"ActivityIndicator", "indicator"},
    {"ScrollView", "scrollview"},
    {"WebView", "webview"},
    {"ImageView", "image"},
}};

const char* statusBarStyleName(toolkit::StatusBarStyle style)
{
    switch (style) {
    case toolkit::StatusBarStyle::Default: return "default";
    case toolkit::StatusBarStyle::BlackTranslucent: return "blackTranslucent";
    case toolkit::StatusBarStyle::BlackOpaque: return "blackOpaque";
    }
    return "default";
}

json header(const char* type, std::uint64_t sequence)
{
    auto* runLoop = toolkit::RunLoop::current();
    json message = {{"type", type}, {"seq", sequence}, {"time", runLoop ? toolkit::toSeconds(runLoop->now()) : 0.0}};
    if (auto* application = toolkit::Application::shared())
        message["statusBar"] = {{"style", statusBarStyleName(application->statusBarStyle())}};
    return message;
}

}  // namespace

std::string clientKind(const std::string& toolkitKind)
{
    for (const auto& [kind, client] : kKinds) {
        if (kind == toolkitKind)
            return std::string(client);
    }
    std::string lower = toolkitKind;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

json ScreenEncoder::encodeObject(const toolkit::Object& object) const
{
    toolkit::PropertyList properties;
    object.inspect(properties);
    json encoded = {{"id", object.id()}, {"kind", clientKind(object.kindName())}};
    for (const auto& property : properties.all()) {
        // The id is the same; the kind goes by the client's name for it.
        if (property.name == "id" || property.name == "kind")
            continue;
        json value = m_properties.encode(property.name, property.value);
        // Most views carry no drawing, animation or transform; leaving those
        // out keeps a large tree small, and the client reads absent as none.
        if (value.is_null() || (value.is_array() && value.empty() && property.name != "subviews") ||
            (property.name == "transform" && value == json::array({1, 0, 0, 1, 0, 0})))
            continue;
        encoded[std::string(property.name)] = std::move(value);
    }
    addWhatTheClientNeeds(object, encoded);
    return encoded;
}

// A cell does not know its row, nor whether its row may be deleted; its
// table does. A web view's address becomes one the browser can load.
void ScreenEncoder::addWhatTheClientNeeds(const toolkit::Object& object, json& encoded) const
{
    if (auto* cell = dynamic_cast<const toolkit::TableViewCell*>(&object)) {
        auto* table = dynamic_cast<toolkit::TableView*>(cell->superview());
        if (!table)
            return;
        for (auto row : table->visibleRows()) {
            if (table->cellForRow(row) != cell)
                continue;
            encoded["row"] = row;
            auto style = table->delegate() ? table->delegate()->editingStyleForRow(*table, row)
                                           : toolkit::CellEditingStyle::Delete;
            encoded["editingStyle"] = static_cast<int>(style);
        }
    } else if (auto* web = dynamic_cast<const toolkit::WebView*>(&object)) {
        if (web->request())
            encoded["src"] = m_addresses.browserAddress(web->request()->url);
    }
}

void ScreenEncoder::encodeSubtree(const toolkit::View& view, json& objects) const
{
    objects.push_back(encodeObject(view));
    for (const auto& subview : view.subviews())
        encodeSubtree(*subview, objects);
}

std::string ScreenEncoder::treeMessage(const toolkit::View* root)
{
    json message = header("tree", ++m_sequence);
    message["root"] = root ? root->id() : 0;
    message["screen"] = {toolkit::Window::screenBounds().width(), toolkit::Window::screenBounds().height()};
    json objects = json::array();
    if (root)
        encodeSubtree(*root, objects);
    message["objects"] = std::move(objects);
    return message.dump();
}

std::string ScreenEncoder::changesMessage(const toolkit::ChangeBatch& batch)
{
    json message = header("changes", ++m_sequence);
    // A browser that joined before the window existed learns its root here.
    if (auto* window = toolkit::Window::keyWindow())
        message["root"] = window->id();
    json objects = json::array();
    json removed = json::array();
    for (const auto& change : batch) {
        if (change.destroyed || !change.object)
            removed.push_back(change.id);
        else if (dynamic_cast<const toolkit::View*>(change.object))
            objects.push_back(encodeObject(*change.object));
    }
    message["objects"] = std::move(objects);
    message["removed"] = std::move(removed);
    return message.dump();
}

}  // namespace display

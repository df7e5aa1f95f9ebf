#include "Platform/Display/ScreenEncoder.h"

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Bundle.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/TableViewCell.h"
#include "Platform/Toolkit/WebView.h"
#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Window.h"

#include "Platform/Display/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace display {

using nlohmann::json;

namespace {

const char* statusBarStyleName(toolkit::StatusBarStyle style)
{
    switch (style) {
    case toolkit::StatusBarStyle::Default: return "default";
    case toolkit::StatusBarStyle::BlackTranslucent: return "blackTranslucent";
    case toolkit::StatusBarStyle::BlackOpaque: return "blackOpaque";
    }
    return "default";
}

// The members every message starts with.
void writeHeader(JsonWriter& out, std::string_view type, std::uint64_t sequence)
{
    auto* runLoop = toolkit::RunLoop::current();
    out.key("type");
    out.string(type);
    out.key("seq");
    out.integer(sequence);
    out.key("time");
    out.number(runLoop ? toolkit::toSeconds(runLoop->now()) : 0.0);
    if (auto* application = toolkit::Application::shared()) {
        out.key("statusBar");
        out.beginObject();
        out.key("style");
        out.string(statusBarStyleName(application->statusBarStyle()));
        out.endObject();
    }
}

// The program's language, and the texts the client shows for the toolkit
// itself (a search bar's Cancel, what it says while waiting) from the
// "Localizable" table's "Toolkit." keys; a key the table lacks is left out
// and the client keeps its English text.
void writeLanguage(JsonWriter& out)
{
    static constexpr std::array<std::string_view, 11> kKeys{"cancel",     "back",         "delete",   "list",
                                                            "loading",    "busy",         "connecting", "disconnected",
                                                            "noSecret",   "restarted",    "screen"};
    const toolkit::Bundle& bundle = toolkit::Bundle::main();
    out.key("language");
    out.string(bundle.language());
    out.key("texts");
    out.beginObject();
    for (std::string_view key : kKeys) {
        const std::string msgid = "Toolkit." + std::string(key);
        const std::string text = bundle.localizedString(msgid);
        if (text == msgid)
            continue;
        out.key(key);
        out.string(text);
    }
    out.endObject();
}

// Room for the header and the message's own members around its objects.
constexpr std::size_t kMessageFrameBytes = 256;

// A refresh of a long list sends thousands of labels, nearly all holding the
// values the client assumes; leaving them out keeps the batch smaller for
// both sides. They are compared as the text the property encoder writes for
// the toolkit's types, so a value of another type is sent rather than
// wrongly left out.
bool isWhatTheClientAssumes(std::string_view name, std::string_view value)
{
    for (const auto& assumed : valuesTheClientAssumes()) {
        if (assumed.name == name)
            return value == assumed.json;
    }
    return false;
}

// Most views carry no drawing, animation or transform; leaving those out
// keeps a large tree small, and the client reads absent as none.
bool isLeftOut(std::string_view name, std::string_view value)
{
    return value == "null" || (value == "[]" && name != "subviews") ||
           (name == "transform" && value == "[1.0,0.0,0.0,1.0,0.0,0.0]") || isWhatTheClientAssumes(name, value);
}

// Only a scrolled or transformed view's bounds say anything its frame does
// not; the others are the frame's size at the origin.
bool boundsFollowFrame(const toolkit::View* view)
{
    return view && view->bounds() == toolkit::Rect{{0, 0}, view->frame().size};
}

toolkit::ObjectId parentId(const toolkit::View* view)
{
    return view && view->superview() ? view->superview()->id() : 0;
}

// A view that comes onto the screen, moved into a view on the key window or
// made the key window itself. A new view is not counted: its subviews are
// new as well, or moved into it, and so come in the batch themselves.
bool joinsTheScreen(const toolkit::ObjectChange& change, const toolkit::View& view)
{
    if (!change.changed("superview") && !change.changed("keyWindow"))
        return false;
    auto* screen = toolkit::Window::keyWindow();
    return screen && view.window() == screen;
}

}  // namespace

std::span<const AssumedValue> valuesTheClientAssumes()
{
    static constexpr std::array<AssumedValue, 6> kAssumed{{
        {"alpha", "1.0"},
        {"hidden", "false"},
        {"userInteractionEnabled", "true"},
        {"tag", "0"},
        {"textAlignment", "0"},
        {"numberOfLines", "1"},
    }};
    return kAssumed;
}

json ScreenEncoder::encodeObject(const toolkit::Object& object) const
{
    ObjectList objects;
    toolkit::PropertyList properties;
    collect(object, objects, properties);
    std::string text;
    JsonWriter out(text);
    objects.write(out);
    return json::parse(text).at(0);
}

void ScreenEncoder::collect(const toolkit::Object& object, ObjectList& objects, toolkit::PropertyList& properties) const
{
    properties.clear();
    object.inspect(properties);
    auto* view = dynamic_cast<const toolkit::View*>(&object);
    objects.beginObject(object.id(), object.kindName(), parentId(view));
    const bool leaveOutBounds = boundsFollowFrame(view);
    for (const auto& property : properties.all()) {
        // The object list writes the id and the kind itself.
        if (property.name == "id" || property.name == "kind" || (property.name == "bounds" && leaveOutBounds))
            continue;
        auto out = objects.valueWriter();
        m_properties.write(out, property.value);
        if (isLeftOut(property.name, objects.pendingValue()))
            objects.dropValue();
        else
            objects.keepValue(property.name);
    }
    addWhatTheClientNeeds(object, objects);
}

// A cell does not know its row, nor whether its row may be deleted; its
// table does. A web view's address becomes one the browser can load.
void ScreenEncoder::addWhatTheClientNeeds(const toolkit::Object& object, ObjectList& objects) const
{
    if (auto* cell = dynamic_cast<const toolkit::TableViewCell*>(&object)) {
        auto* table = dynamic_cast<toolkit::TableView*>(cell->superview());
        if (!table)
            return;
        for (auto row : table->visibleRows()) {
            if (table->cellForRow(row) != cell)
                continue;
            objects.valueWriter().integer(row);
            objects.keepValue("row");
            auto style = table->delegate() ? table->delegate()->editingStyleForRow(*table, row)
                                           : toolkit::CellEditingStyle::Delete;
            objects.valueWriter().integer(static_cast<int>(style));
            objects.keepValue("editingStyle");
            break;
        }
    } else if (auto* web = dynamic_cast<const toolkit::WebView*>(&object)) {
        if (!web->request())
            return;
        // Null tells the browser its frame may not load this address.
        auto address = m_addresses.browserAddress(web->request()->url);
        auto out = objects.valueWriter();
        if (address)
            out.string(*address);
        else
            out.null();
        objects.keepValue("src");
    }
}

void ScreenEncoder::collectSubtree(const toolkit::View& view, ObjectList& objects)
{
    collect(view, objects, m_inspected);
    for (const auto& subview : view.subviews())
        collectSubtree(*subview, objects);
}

std::string ScreenEncoder::treeMessage(const toolkit::View* root)
{
    ObjectList objects;
    if (root)
        collectSubtree(*root, objects);
    std::string text;
    text.reserve(kMessageFrameBytes + objects.sizeBound());
    JsonWriter out(text);
    out.beginObject();
    writeHeader(out, "tree", ++m_sequence);
    out.key("root");
    out.integer(root ? root->id() : 0);
    out.key("screen");
    out.beginArray();
    out.number(toolkit::Window::screenBounds().width());
    out.number(toolkit::Window::screenBounds().height());
    out.endArray();
    writeLanguage(out);
    out.key("objects");
    objects.write(out);
    out.endObject();
    return text;
}

// A browser that joined while a view was off the screen never received it,
// and its changes since went only to the browsers of the time: a subtree
// that comes (back) onto the screen goes whole. Each view goes once, though
// a subtree's views often changed in the same turn (a refreshed list's new
// rows).
class ScreenEncoder::ChangedViews {
public:
    ChangedViews(ScreenEncoder& encoder, ObjectList& objects) : m_encoder(encoder), m_objects(objects) {}

    void add(const toolkit::View& view)
    {
        if (m_sent.insert(view.id()).second)
            m_encoder.collect(view, m_objects, m_encoder.m_inspected);
    }

    void addSubtree(const toolkit::View& view)
    {
        // A subtree gone through already is there whole, to its leaves.
        if (!m_walked.insert(view.id()).second)
            return;
        add(view);
        for (const auto& subview : view.subviews())
            addSubtree(*subview);
    }

private:
    ScreenEncoder& m_encoder;
    ObjectList& m_objects;
    std::unordered_set<toolkit::ObjectId> m_sent;
    std::unordered_set<toolkit::ObjectId> m_walked;
};

std::string ScreenEncoder::changesMessage(const toolkit::ChangeBatch& batch)
{
    ObjectList objects;
    objects.reserve(batch.size());
    std::vector<toolkit::ObjectId> removed;
    ChangedViews views(*this, objects);
    for (const auto& change : batch) {
        auto* view = dynamic_cast<const toolkit::View*>(change.object);
        if (change.destroyed || !change.object)
            removed.push_back(change.id);
        else if (view && joinsTheScreen(change, *view))
            views.addSubtree(*view);
        else if (view)
            views.add(*view);
    }
    std::string text;
    // An id is at most 20 digits and a comma.
    text.reserve(kMessageFrameBytes + objects.sizeBound() + removed.size() * 21);
    JsonWriter out(text);
    out.beginObject();
    writeHeader(out, "changes", ++m_sequence);
    // A browser that joined before the window existed learns its root here.
    if (auto* window = toolkit::Window::keyWindow()) {
        out.key("root");
        out.integer(window->id());
    }
    out.key("objects");
    objects.write(out);
    out.key("removed");
    out.beginArray();
    for (auto id : removed)
        out.integer(id);
    out.endArray();
    out.endObject();
    return text;
}

}  // namespace display

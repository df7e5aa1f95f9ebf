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

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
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
    static constexpr std::array<std::string_view, 20> kKeys{
        "cancel",   "back",      "delete",  "list",   "loading",   "busy",   "connecting",
        "disconnected", "stopped", "noSecret", "restarted", "screen", "webPage", "search",
        "bookmarks", "dialog",   "checked", "more",   "details", "switch"};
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
    static constexpr std::array<AssumedValue, 8> kAssumed{{
        {"alpha", "1.0"},
        {"hidden", "false"},
        {"userInteractionEnabled", "true"},
        {"tag", "0"},
        {"accessibilityLabel", "\"\""},
        {"accessibilityHint", "\"\""},
        {"textAlignment", "0"},
        {"numberOfLines", "1"},
    }};
    return kAssumed;
}

// The views of a batch made in place of views it removed, each paired with
// the one whose element and state it takes over. Under one superview, the
// new subviews of each kind pair with the removed subviews of that kind, in
// subview order; under a pair, the new view's subviews pair with the old
// one's the same way, and so down. Only views every browser holds are taken
// over; the rest go as they would without.
class ScreenEncoder::Pairing {
public:
    Pairing(const HeldViews& held, const toolkit::ChangeBatch& batch)
    {
        for (const auto& change : batch) {
            if (change.destroyed) {
                const HeldViews::View* view = held.find(change.id);
                if (view && held.shown(change.id))
                    m_gone[view->superview].push_back({view->position, change.id, view->kind});
            } else if (change.created && dynamic_cast<const toolkit::View*>(change.object)) {
                m_created.insert(change.id);
            }
        }
        if (m_gone.empty() || m_created.empty())
            return;
        for (auto& [parent, children] : m_gone)
            std::sort(children.begin(), children.end(), [](const Gone& a, const Gone& b) { return a.position < b.position; });
        std::unordered_set<toolkit::ObjectId> parents;
        for (const auto& change : batch) {
            if (!m_created.contains(change.id) || change.destroyed)
                continue;
            const toolkit::View* parent = static_cast<const toolkit::View*>(change.object)->superview();
            if (parent && !m_created.contains(parent->id()) && parents.insert(parent->id()).second)
                pairChildren(*parent, parent->id());
        }
    }

    // The held view that `id` takes over, or 0.
    toolkit::ObjectId oldIdOf(toolkit::ObjectId id) const
    {
        auto found = m_oldIds.find(id);
        return found == m_oldIds.end() ? 0 : found->second;
    }
    bool takenOver(toolkit::ObjectId oldId) const { return m_takenOver.contains(oldId); }
    // Old and new ids in pairing order.
    const std::vector<std::pair<toolkit::ObjectId, toolkit::ObjectId>>& pairs() const { return m_pairs; }

private:
    struct Gone {
        std::uint32_t position;
        toolkit::ObjectId id;
        std::string_view kind;
    };

    void pairChildren(const toolkit::View& parent, toolkit::ObjectId heldParent)
    {
        auto found = m_gone.find(heldParent);
        if (found == m_gone.end())
            return;
        const std::vector<Gone>& gone = found->second;
        std::unordered_map<std::string_view, std::size_t> next; // per kind, where to look on
        for (const auto& child : parent.subviews()) {
            if (!m_created.contains(child->id()))
                continue;
            const std::string_view kind = child->kindName();
            std::size_t& at = next[kind];
            while (at < gone.size() && gone[at].kind != kind)
                ++at;
            if (at == gone.size())
                continue;
            const toolkit::ObjectId oldId = gone[at++].id;
            m_oldIds.emplace(child->id(), oldId);
            m_takenOver.insert(oldId);
            m_pairs.emplace_back(oldId, child->id());
            pairChildren(*child, oldId);
        }
    }

    std::unordered_set<toolkit::ObjectId> m_created;
    std::unordered_map<toolkit::ObjectId, std::vector<Gone>> m_gone; // by the superview the browsers hold
    std::unordered_map<toolkit::ObjectId, toolkit::ObjectId> m_oldIds;
    std::unordered_set<toolkit::ObjectId> m_takenOver;
    std::vector<std::pair<toolkit::ObjectId, toolkit::ObjectId>> m_pairs;
};

// Takes an object's properties one by one as they are written: leaves out
// what the client assumes, notes what the browsers will hold, and over a
// base keeps only what differs from it, with null for what the object lacks.
class ScreenEncoder::PropertySink {
public:
    PropertySink(ScreenEncoder& encoder, ObjectList& objects, const toolkit::Object& object,
                 HeldViews::Record* record, Base base)
        : m_encoder(encoder), m_objects(objects), m_object(object), m_kind(object.kindName()), m_record(record), m_base(base)
    {
    }

    JsonWriter writer() { return m_objects.valueWriter(); }

    // The value just written, unless the client takes it for granted.
    void offer(std::string_view name)
    {
        if (isLeftOut(name, m_objects.pendingValue()))
            m_objects.dropValue();
        else
            keep(name);
    }

    void keep(std::string_view name)
    {
        if (!m_record) {
            m_objects.keepValue(name);
            return;
        }
        const unsigned index = m_encoder.m_held.nameIndex(m_kind, name);
        const std::uint64_t hash = HeldViews::hash(m_objects.pendingValue());
        m_record->add(index, hash);
        if (m_base.view && m_encoder.m_held.holds(*m_base.view, index, heldHash(name, hash)))
            m_objects.dropValue();
        else
            m_objects.keepValue(name);
    }

    void finish()
    {
        if (!m_base.view)
            return;
        for (auto lacking = m_base.view->present & ~m_record->present(); lacking != 0; lacking &= lacking - 1) {
            const auto index = static_cast<unsigned>(std::countr_zero(lacking));
            m_objects.valueWriter().null();
            m_objects.keepValue(m_encoder.m_held.nameOf(m_kind, index));
        }
    }

private:
    // A view that takes over another holds its links as the browsers have
    // them once they rename the views taken over.
    std::uint64_t heldHash(std::string_view name, std::uint64_t hash)
    {
        auto* view = dynamic_cast<const toolkit::View*>(&m_object);
        if (!m_base.pairing || !view || (name != "superview" && name != "subviews"))
            return hash;
        return m_encoder.heldHash(*view, name, *m_base.pairing);
    }

    ScreenEncoder& m_encoder;
    ObjectList& m_objects;
    const toolkit::Object& m_object;
    std::string_view m_kind;
    HeldViews::Record* m_record;
    Base m_base;
};

std::uint64_t ScreenEncoder::heldHash(const toolkit::View& view, std::string_view name, const Pairing& pairing)
{
    auto held = [&](const toolkit::View& other) {
        const toolkit::ObjectId oldId = pairing.oldIdOf(other.id());
        return static_cast<std::int64_t>(oldId != 0 ? oldId : other.id());
    };
    toolkit::PropertyValue value;
    if (name == "superview") {
        value = view.superview() ? held(*view.superview()) : std::int64_t{0};
    } else {
        std::vector<std::int64_t> ids;
        ids.reserve(view.subviews().size());
        for (const auto& subview : view.subviews())
            ids.push_back(held(*subview));
        value = std::move(ids);
    }
    m_scratch.clear();
    JsonWriter out(m_scratch);
    m_properties.write(out, value);
    return HeldViews::hash(m_scratch);
}

json ScreenEncoder::encodeObject(const toolkit::Object& object)
{
    ObjectList objects;
    toolkit::PropertyList properties;
    collect(object, objects, properties, nullptr, Base{});
    std::string text;
    JsonWriter out(text);
    objects.write(out);
    return json::parse(text).at(0);
}

void ScreenEncoder::collect(const toolkit::Object& object, ObjectList& objects, toolkit::PropertyList& properties,
                            Recording* recording, Base base)
{
    properties.clear();
    object.inspect(properties);
    auto* view = dynamic_cast<const toolkit::View*>(&object);
    if (base.view)
        objects.beginDifference(object.id());
    else
        objects.beginObject(object.id(), object.kindName(), parentId(view));
    std::optional<HeldViews::Record> record;
    if (recording)
        record.emplace(object.kindName(), parentId(view));
    PropertySink sink(*this, objects, object, record ? &*record : nullptr, base);
    const bool leaveOutBounds = boundsFollowFrame(view);
    for (const auto& property : properties.all()) {
        // The object list writes the id and the kind itself.
        if (property.name == "id" || property.name == "kind" || (property.name == "bounds" && leaveOutBounds))
            continue;
        auto out = sink.writer();
        m_properties.write(out, property.value);
        sink.offer(property.name);
    }
    addWhatTheClientNeeds(object, sink);
    sink.finish();
    if (base.view)
        objects.dropObjectIfEmpty();
    if (!recording || !view)
        return;
    recording->records.emplace_back(object.id(), std::move(*record));
    std::uint32_t position = 0;
    for (const auto& subview : view->subviews())
        recording->positions.emplace_back(subview->id(), position++);
}

// A cell does not know its row, nor whether its row may be deleted; its
// table does. A web view's address becomes one the browser can load.
void ScreenEncoder::addWhatTheClientNeeds(const toolkit::Object& object, PropertySink& sink) const
{
    if (auto* cell = dynamic_cast<const toolkit::TableViewCell*>(&object)) {
        auto* table = dynamic_cast<toolkit::TableView*>(cell->superview());
        if (!table)
            return;
        for (auto row : table->visibleRows()) {
            if (table->cellForRow(row) != cell)
                continue;
            sink.writer().integer(row);
            sink.keep("row");
            auto style = table->delegate() ? table->delegate()->editingStyleForRow(*table, row)
                                           : toolkit::CellEditingStyle::Delete;
            sink.writer().integer(static_cast<int>(style));
            sink.keep("editingStyle");
            break;
        }
    } else if (auto* web = dynamic_cast<const toolkit::WebView*>(&object)) {
        if (!web->request())
            return;
        // Null tells the browser its frame may not load this address.
        auto address = m_addresses.browserAddress(web->request()->url);
        auto out = sink.writer();
        if (address)
            out.string(*address);
        else
            out.null();
        sink.keep("src");
    }
}

void ScreenEncoder::collectSubtree(const toolkit::View& view, ObjectList& objects, Recording& recording)
{
    collect(view, objects, m_inspected, &recording, Base{});
    for (const auto& subview : view.subviews())
        collectSubtree(*subview, objects, recording);
}

std::string ScreenEncoder::treeMessage(const toolkit::View* root)
{
    // What the new browser gets is what every browser holds from now on, as
    // far as the next changes message knows: unless changes wait, which the
    // other browsers do not have yet.
    m_held.clear();
    Recording recording;
    ObjectList objects;
    if (root)
        collectSubtree(*root, objects, recording);
    m_held.apply(recording);
    m_held.setRoot(root ? root->id() : 0);
    m_treeAheadOfChanges = toolkit::ChangeTracker::shared().hasChanges();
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
    // Without a pairing every view goes in full.
    ChangedViews(ScreenEncoder& encoder, ObjectList& objects, Recording& recording, const Pairing* pairing)
        : m_encoder(encoder), m_objects(objects), m_recording(recording), m_pairing(pairing)
    {
    }

    void add(const toolkit::View& view)
    {
        if (m_sent.insert(view.id()).second)
            m_encoder.collect(view, m_objects, m_encoder.m_inspected, &m_recording, baseFor(view));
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
    Base baseFor(const toolkit::View& view)
    {
        if (!m_pairing)
            return {};
        const HeldViews& held = m_encoder.m_held;
        if (const toolkit::ObjectId oldId = m_pairing->oldIdOf(view.id()))
            return {held.find(oldId), m_pairing};
        const HeldViews::View* own = held.find(view.id());
        return own && shownUnder(own->superview, view.id()) ? Base{own, nullptr} : Base{};
    }

    // Siblings come one after another (a list's rows): their superview's
    // answer is kept for the next.
    bool shownUnder(toolkit::ObjectId superview, toolkit::ObjectId id)
    {
        const HeldViews& held = m_encoder.m_held;
        if (superview == 0)
            return held.shown(id);
        if (superview != m_lastSuperview) {
            m_lastSuperview = superview;
            m_lastShown = held.shown(superview);
        }
        return m_lastShown;
    }

    ScreenEncoder& m_encoder;
    ObjectList& m_objects;
    Recording& m_recording;
    const Pairing* m_pairing;
    std::unordered_set<toolkit::ObjectId> m_sent;
    std::unordered_set<toolkit::ObjectId> m_walked;
    toolkit::ObjectId m_lastSuperview = 0;
    bool m_lastShown = false;
};

namespace {

// Old and new ids as runs [old, new, count]: views made one after another
// take over views made one after another, so a refreshed list's thousands
// of pairs are a handful of runs.
void writeRuns(JsonWriter& out, const std::vector<std::pair<toolkit::ObjectId, toolkit::ObjectId>>& pairs)
{
    out.beginArray();
    for (std::size_t begin = 0; begin < pairs.size();) {
        std::size_t end = begin + 1;
        while (end < pairs.size() && pairs[end].first == pairs[end - 1].first + 1 && pairs[end].second == pairs[end - 1].second + 1)
            ++end;
        out.beginArray();
        out.integer(pairs[begin].first);
        out.integer(pairs[begin].second);
        out.integer(end - begin);
        out.endArray();
        begin = end;
    }
    out.endArray();
}

}  // namespace

std::string ScreenEncoder::changesMessage(const toolkit::ChangeBatch& batch)
{
    std::optional<Pairing> pairing;
    if (!m_treeAheadOfChanges)
        pairing.emplace(m_held, batch);
    ObjectList objects;
    objects.reserve(batch.size());
    Recording recording;
    std::vector<toolkit::ObjectId> removed;
    ChangedViews views(*this, objects, recording, pairing ? &*pairing : nullptr);
    for (const auto& change : batch) {
        auto* view = dynamic_cast<const toolkit::View*>(change.object);
        if (change.destroyed || !change.object) {
            recording.gone.push_back(change.id);
            if (!pairing || !pairing->takenOver(change.id))
                removed.push_back(change.id);
        } else if (view && joinsTheScreen(change, *view)) {
            views.addSubtree(*view);
        } else if (view) {
            views.add(*view);
        }
    }
    m_held.apply(recording);
    auto* window = toolkit::Window::keyWindow();
    if (window)
        m_held.setRoot(window->id());
    m_treeAheadOfChanges = false;

    std::string text;
    // An id is at most 20 digits and a comma.
    text.reserve(kMessageFrameBytes + objects.sizeBound() + removed.size() * 21);
    JsonWriter out(text);
    out.beginObject();
    writeHeader(out, "changes", ++m_sequence);
    // A browser that joined before the window existed learns its root here.
    if (window) {
        out.key("root");
        out.integer(window->id());
    }
    if (pairing && !pairing->pairs().empty()) {
        out.key("reused");
        writeRuns(out, pairing->pairs());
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

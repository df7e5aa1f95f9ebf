#include "Platform/Display/ScreenEncoder.h"

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Bundle.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/TableViewCell.h"
#include "Platform/Toolkit/WebView.h"
#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/PropertyNames.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Window.h"

#include "Platform/Base/JsonWriter.h"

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
void writeHeader(base::JsonWriter& out, std::string_view type, std::uint64_t sequence)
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
void writeLanguage(base::JsonWriter& out)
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
    if (change.created || (!change.changed("superview") && !change.changed("keyWindow")))
        return false;
    auto* screen = toolkit::Window::keyWindow();
    return screen && view.window() == screen;
}

}  // namespace

// What the display adds to a kind's own properties, named in the held
// records after them.
enum class ScreenEncoder::Extra : unsigned { Row, EditingStyle, Src };

namespace {

std::string_view extraName(ScreenEncoder::Extra extra)
{
    static constexpr std::array<std::string_view, 3> kNames{"row", "editingStyle", "src"};
    return kNames[static_cast<unsigned>(extra)];
}

unsigned extraIndex(const toolkit::PropertyNames& names, ScreenEncoder::Extra extra)
{
    return static_cast<unsigned>(names.size()) + static_cast<unsigned>(extra);
}

std::string_view propertyName(const toolkit::PropertyNames& names, unsigned index)
{
    return index < names.size() ? names.name(index)
                                : extraName(static_cast<ScreenEncoder::Extra>(index - names.size()));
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
// over; the rest go as they would without. The lists are sorted vectors:
// a refresh pairs thousands, and a node per view would be as many
// allocations.
class ScreenEncoder::Pairing {
public:
    Pairing(const HeldViews& held, const toolkit::ChangeBatch& batch)
    {
        for (const auto& change : batch) {
            if (change.destroyed) {
                const HeldViews::View* view = held.find(change.id);
                if (view && held.shown(change.id))
                    m_gone[view->superview].push_back({view->position, change.id, view->names, change.assigned});
            } else if (change.created && change.object->asView()) {
                m_created.push_back(change.id);
            }
        }
        if (m_gone.empty() || m_created.empty())
            return;
        // Objects are made in the order of their ids, and a new one's first
        // change is its making: the list is sorted unless ids came from
        // another thread.
        if (!std::is_sorted(m_created.begin(), m_created.end()))
            std::sort(m_created.begin(), m_created.end());
        const auto byPosition = [](const Gone& a, const Gone& b) { return a.position < b.position; };
        for (auto& [parent, children] : m_gone) {
            if (!std::is_sorted(children.begin(), children.end(), byPosition))
                std::sort(children.begin(), children.end(), byPosition);
        }
        std::vector<toolkit::ObjectId> parents;
        for (const auto& change : batch) {
            if (change.destroyed || !isCreated(change.id))
                continue;
            const toolkit::View* parent = change.object->asView()->superview();
            if (parent && !isCreated(parent->id()) && std::find(parents.begin(), parents.end(), parent->id()) == parents.end()) {
                parents.push_back(parent->id());
                pairChildren(*parent, parent->id());
            }
        }
        for (const auto& [oldId, newId] : m_pairs)
            m_byNewId.push_back({newId, oldId});
        // Both are mostly in order already: a list's rows are made, and
        // were made, one after another.
        const auto byNewId = [](const Taken& a, const Taken& b) { return a.newId < b.newId; };
        if (!std::is_sorted(m_byNewId.begin(), m_byNewId.end(), byNewId))
            std::sort(m_byNewId.begin(), m_byNewId.end(), byNewId);
        const auto byId = [](const Gone& a, const Gone& b) { return a.id < b.id; };
        if (!std::is_sorted(m_takenOver.begin(), m_takenOver.end(), byId))
            std::sort(m_takenOver.begin(), m_takenOver.end(), byId);
    }

    // The held view that `id` takes over, or 0.
    toolkit::ObjectId oldIdOf(toolkit::ObjectId id) const
    {
        auto found = std::lower_bound(m_byNewId.begin(), m_byNewId.end(), id, [](const Taken& taken, toolkit::ObjectId key) { return taken.newId < key; });
        return found == m_byNewId.end() || found->newId != id ? 0 : found->oldId;
    }
    bool takenOver(toolkit::ObjectId oldId) const { return takenOverView(oldId) != nullptr; }
    // What had been set on a view taken over in its life.
    toolkit::PropertyMask assignedOf(toolkit::ObjectId oldId) const
    {
        const Gone* gone = takenOverView(oldId);
        return gone ? gone->assigned : ~toolkit::PropertyMask{0};
    }
    // Old and new ids in pairing order.
    const std::vector<std::pair<toolkit::ObjectId, toolkit::ObjectId>>& pairs() const { return m_pairs; }

private:
    struct Gone {
        std::uint32_t position;
        toolkit::ObjectId id;
        const toolkit::PropertyNames* names;
        toolkit::PropertyMask assigned;
    };
    struct Taken {
        toolkit::ObjectId newId;
        toolkit::ObjectId oldId;
    };

    bool isCreated(toolkit::ObjectId id) const { return std::binary_search(m_created.begin(), m_created.end(), id); }

    const Gone* takenOverView(toolkit::ObjectId oldId) const
    {
        auto found = std::lower_bound(m_takenOver.begin(), m_takenOver.end(), oldId, [](const Gone& gone, toolkit::ObjectId key) { return gone.id < key; });
        return found == m_takenOver.end() || found->id != oldId ? nullptr : &*found;
    }

    void pairChildren(const toolkit::View& parent, toolkit::ObjectId heldParent)
    {
        auto found = m_gone.find(heldParent);
        if (found == m_gone.end())
            return;
        const std::vector<Gone>& gone = found->second;
        std::vector<std::pair<const toolkit::PropertyNames*, std::size_t>> next; // per kind, where to look on
        for (const auto& child : parent.subviews()) {
            if (!isCreated(child->id()))
                continue;
            const toolkit::PropertyNames* kind = &toolkit::PropertyNames::of(*child);
            auto at = std::find_if(next.begin(), next.end(), [kind](const auto& entry) { return entry.first == kind; });
            if (at == next.end())
                at = next.insert(next.end(), {kind, 0});
            std::size_t& from = at->second;
            while (from < gone.size() && gone[from].names != kind)
                ++from;
            if (from == gone.size())
                continue;
            const Gone& old = gone[from++];
            m_takenOver.push_back(old);
            m_pairs.emplace_back(old.id, child->id());
            pairChildren(*child, old.id);
        }
    }

    std::vector<toolkit::ObjectId> m_created; // sorted
    std::unordered_map<toolkit::ObjectId, std::vector<Gone>> m_gone; // by the superview the browsers hold
    std::vector<Taken> m_byNewId;  // sorted by the new id
    std::vector<Gone> m_takenOver; // sorted by id
    std::vector<std::pair<toolkit::ObjectId, toolkit::ObjectId>> m_pairs;
};

// Takes an object's properties one by one as they are written: leaves out
// what the client assumes, notes what the browsers will hold, and over a
// base keeps only what differs from it, with null for what the object lacks.
// Over a base only the properties read are written; the browsers keep
// the others as they hold them.
class ScreenEncoder::PropertySink {
public:
    PropertySink(ScreenEncoder& encoder, ObjectList& objects, const toolkit::Object& object,
                 const toolkit::PropertyNames& names, HeldViews::Record& record, Base base)
        : m_encoder(encoder), m_objects(objects), m_object(object), m_names(names), m_record(record), m_base(base)
    {
    }

    base::JsonWriter writer() { return m_objects.valueWriter(); }

    // The value just written, unless the client takes it for granted.
    void offer(unsigned index, std::string_view name)
    {
        if (isLeftOut(name, m_objects.pendingValue()))
            m_objects.dropValue();
        else
            keep(index, name);
    }

    // One of the properties the display adds to the kind's own.
    void keepExtra(Extra extra) { keep(extraIndex(m_names, extra), extraName(extra)); }

    void keep(unsigned index, std::string_view name)
    {
        const std::uint64_t hash = HeldViews::hash(m_objects.pendingValue());
        m_record.add(index, hash);
        if (m_base.view && m_encoder.m_held.holds(*m_base.view, index, heldHash(name, hash)))
            m_objects.dropValue();
        else
            m_objects.keepValue(name);
    }

    void finish()
    {
        if (!m_base.view)
            return;
        // What the display adds is written afresh each time.
        const toolkit::PropertyMask written = m_base.read | ~m_names.all();
        for (auto lacking = m_base.view->present & written & ~m_record.present(); lacking != 0; lacking &= lacking - 1) {
            const auto index = static_cast<unsigned>(std::countr_zero(lacking));
            m_objects.valueWriter().null();
            m_objects.keepValue(propertyName(m_names, index));
        }
        for (auto kept = m_base.view->present & ~written; kept != 0; kept &= kept - 1) {
            const auto index = static_cast<unsigned>(std::countr_zero(kept));
            m_record.add(index, m_encoder.m_held.hashOf(*m_base.view, index));
        }
    }

private:
    // A view that takes over another holds its links as the browsers have
    // them once they rename the views taken over.
    std::uint64_t heldHash(std::string_view name, std::uint64_t hash)
    {
        const toolkit::View* view = m_object.asView();
        if (!m_base.pairing || !view || (name != "superview" && name != "subviews"))
            return hash;
        return m_encoder.heldHash(*view, name, *m_base.pairing);
    }

    ScreenEncoder& m_encoder;
    ObjectList& m_objects;
    const toolkit::Object& m_object;
    const toolkit::PropertyNames& m_names;
    HeldViews::Record& m_record;
    Base m_base;
};

std::uint64_t ScreenEncoder::heldHash(const toolkit::View& view, std::string_view name, const Pairing& pairing)
{
    auto held = [&](const toolkit::View& other) {
        const toolkit::ObjectId oldId = pairing.oldIdOf(other.id());
        return static_cast<std::int64_t>(oldId != 0 ? oldId : other.id());
    };
    if (name == "superview") {
        // Siblings share it: a list's rows are thousands under one table.
        const toolkit::View* superview = view.superview();
        const toolkit::ObjectId id = superview ? superview->id() : 0;
        if (!m_superviewHash || m_superviewHash->first != id)
            m_superviewHash.emplace(id, valueHash(superview ? held(*superview) : std::int64_t{0}));
        return m_superviewHash->second;
    }
    std::vector<std::int64_t> ids;
    ids.reserve(view.subviews().size());
    for (const auto& subview : view.subviews())
        ids.push_back(held(*subview));
    return valueHash(std::move(ids));
}

std::uint64_t ScreenEncoder::valueHash(const toolkit::PropertyValue& value)
{
    m_scratch.clear();
    base::JsonWriter out(m_scratch);
    m_properties.write(out, value);
    return HeldViews::hash(m_scratch);
}

void ScreenEncoder::collect(const toolkit::Object& object, ObjectList& objects, Recording& recording, Base base)
{
    const toolkit::PropertyNames& names = toolkit::PropertyNames::of(object);
    const toolkit::View* view = object.asView();
    // The object list writes the id and the kind itself.
    const toolkit::PropertyMask read = (base.view ? base.read : names.all()) & ~(names.bit("id") | names.bit("kind"));
    m_inspected.clear();
    m_inspected.select(read);
    object.inspect(m_inspected);
    m_propertiesRead += m_inspected.all().size();
    if (base.view)
        objects.beginDifference(object.id());
    else
        objects.beginObject(object.id(), names.kind(), parentId(view));
    HeldViews::Record record(names, parentId(view), recording.fields);
    PropertySink sink(*this, objects, object, names, record, base);
    const bool leaveOutBounds = boundsFollowFrame(view);
    for (const auto& property : m_inspected.all()) {
        if (property.name == "bounds" && leaveOutBounds)
            continue;
        auto out = sink.writer();
        m_properties.write(out, property.value);
        sink.offer(property.index, property.name);
    }
    addWhatTheClientNeeds(object, names, sink);
    sink.finish();
    if (base.view)
        objects.dropObjectIfEmpty();
    if (!view)
        return;
    recording.records.emplace_back(object.id(), record);
    std::uint32_t position = 0;
    for (const auto& subview : view->subviews())
        recording.positions.emplace_back(subview->id(), position++);
}

// A cell does not know its row, nor whether its row may be deleted; its
// table does. A web view's address becomes one the browser can load.
void ScreenEncoder::addWhatTheClientNeeds(const toolkit::Object& object, const toolkit::PropertyNames& names,
                                          PropertySink& sink) const
{
    // By kind, which only these classes and their subclasses report.
    const std::string_view kind = names.kind();
    if (kind == "TableViewCell") {
        const auto& cell = static_cast<const toolkit::TableViewCell&>(object);
        auto* table = dynamic_cast<toolkit::TableView*>(cell.superview());
        if (!table)
            return;
        for (auto row : table->visibleRows()) {
            if (table->cellForRow(row) != &cell)
                continue;
            sink.writer().integer(row);
            sink.keepExtra(Extra::Row);
            auto style = table->delegate() ? table->delegate()->editingStyleForRow(*table, row)
                                           : toolkit::CellEditingStyle::Delete;
            sink.writer().integer(static_cast<int>(style));
            sink.keepExtra(Extra::EditingStyle);
            break;
        }
    } else if (kind == "WebView") {
        const auto& web = static_cast<const toolkit::WebView&>(object);
        if (!web.request())
            return;
        // Null tells the browser its frame may not load this address.
        auto address = m_addresses.browserAddress(web.request()->url);
        auto out = sink.writer();
        if (address)
            out.string(*address);
        else
            out.null();
        sink.keepExtra(Extra::Src);
    }
}

void ScreenEncoder::collectSubtree(const toolkit::View& view, ObjectList& objects, Recording& recording)
{
    collect(view, objects, recording, Base{});
    for (const auto& subview : view.subviews())
        collectSubtree(*subview, objects, recording);
}

std::string ScreenEncoder::treeMessage(const toolkit::View* root)
{
    // What the new browser gets is what every browser holds from now on, as
    // far as the next changes message knows: unless changes wait, which the
    // other browsers do not have yet.
    m_held.clear();
    m_propertiesRead = 0;
    std::string text;
    base::JsonWriter out(text);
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
    Recording recording;
    ObjectList objects(out);
    if (root)
        collectSubtree(*root, objects, recording);
    objects.finish();
    out.endObject();
    m_held.apply(recording);
    m_held.setRoot(root ? root->id() : 0);
    m_treeAheadOfChanges = toolkit::ChangeTracker::shared().hasChanges();
    return text;
}

// A browser that joined while a view was off the screen never received it,
// and its changes since went only to the browsers of the time: a subtree
// that comes (back) onto the screen goes whole. Each view goes once, though
// a subtree's views often changed in the same turn.
class ScreenEncoder::ChangedViews {
public:
    // Without a pairing every view goes in full.
    ChangedViews(ScreenEncoder& encoder, ObjectList& objects, Recording& recording, const Pairing* pairing)
        : m_encoder(encoder), m_objects(objects), m_recording(recording), m_pairing(pairing)
    {
    }

    // A view of the batch, with its change (null for one met in a subtree).
    void add(const toolkit::View& view, const toolkit::ObjectChange* change)
    {
        if (firstTime(view.id()))
            m_encoder.collect(view, m_objects, m_recording, baseFor(view, change));
    }

    void addSubtree(const toolkit::View& view)
    {
        // Until a subtree is walked, the batch's views are each met once.
        if (!m_walking) {
            m_walking = true;
            m_sent.insert(m_sentBefore.begin(), m_sentBefore.end());
        }
        // A subtree gone through already is there whole, to its leaves.
        if (!m_walked.insert(view.id()).second)
            return;
        add(view, nullptr);
        for (const auto& subview : view.subviews())
            addSubtree(*subview);
    }

private:
    bool firstTime(toolkit::ObjectId id)
    {
        if (m_walking)
            return m_sent.insert(id).second;
        m_sentBefore.push_back(id);
        return true;
    }

    // Over a view the browsers hold, only what may differ from it is read:
    // for a view of a kind made alike, what changed on it since the last
    // message, or, for one taking over another, what either had set on it.
    Base baseFor(const toolkit::View& view, const toolkit::ObjectChange* change)
    {
        if (!m_pairing)
            return {};
        const HeldViews& held = m_encoder.m_held;
        const toolkit::PropertyNames& names = toolkit::PropertyNames::of(view);
        if (const toolkit::ObjectId oldId = m_pairing->oldIdOf(view.id())) {
            const toolkit::PropertyMask read =
                names.madeAlike() ? view.assignedProperties() | m_pairing->assignedOf(oldId) : names.all();
            return {held.find(oldId), m_pairing, read};
        }
        const HeldViews::View* own = held.find(view.id());
        if (!own || !shownUnder(own->superview, view.id()))
            return {};
        return {own, nullptr, change && names.madeAlike() ? change->properties : names.all()};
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
    std::vector<toolkit::ObjectId> m_sentBefore;
    bool m_walking = false;
    std::unordered_set<toolkit::ObjectId> m_sent;
    std::unordered_set<toolkit::ObjectId> m_walked;
    toolkit::ObjectId m_lastSuperview = 0;
    bool m_lastShown = false;
};

namespace {

// Old and new ids as runs [old, new, count]: views made one after another
// take over views made one after another, so a refreshed list's thousands
// of pairs are a handful of runs.
void writeRuns(base::JsonWriter& out, const std::vector<std::pair<toolkit::ObjectId, toolkit::ObjectId>>& pairs)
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
    m_superviewHash.reset();
    std::optional<Pairing> pairing;
    if (!m_treeAheadOfChanges)
        pairing.emplace(m_held, batch);
    m_propertiesRead = 0;
    auto* window = toolkit::Window::keyWindow();

    std::string text;
    base::JsonWriter out(text);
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
    ObjectList objects(out);
    Recording recording;
    std::vector<toolkit::ObjectId> removed;
    ChangedViews views(*this, objects, recording, pairing ? &*pairing : nullptr);
    for (const auto& change : batch) {
        const toolkit::View* view = change.object ? change.object->asView() : nullptr;
        if (change.destroyed || !change.object) {
            recording.gone.push_back(change.id);
            if (!pairing || !pairing->takenOver(change.id))
                removed.push_back(change.id);
        } else if (view && joinsTheScreen(change, *view)) {
            views.addSubtree(*view);
        } else if (view) {
            views.add(*view, &change);
        }
    }
    objects.finish();
    out.key("removed");
    out.beginArray();
    for (auto id : removed)
        out.integer(id);
    out.endArray();
    out.endObject();

    m_held.apply(recording);
    if (window)
        m_held.setRoot(window->id());
    m_treeAheadOfChanges = false;
    return text;
}

}  // namespace display

#include "Platform/Display/ObjectList.h"

#include <algorithm>
#include <unordered_map>

namespace display {

namespace {

constexpr std::string_view kNull = "null";

// The bytes of `"name":value,` in an object.
constexpr std::size_t memberBytes(std::string_view name, std::size_t valueBytes) { return name.size() + 4 + valueBytes; }

std::size_t digitCount(toolkit::ObjectId id)
{
    std::size_t digits = 1;
    for (; id >= 10; id /= 10)
        ++digits;
    return digits;
}

// Objects kept beyond those a later one may be written like, before the
// list is compacted: a few, so that compacting stays rare.
constexpr std::size_t kSlack = 64;

}  // namespace

ObjectList::ObjectList(base::JsonWriter& out) : m_out(out) { m_out.beginArray(); }

void ObjectList::beginObject(toolkit::ObjectId id, std::string_view kind, toolkit::ObjectId parent)
{
    writeCurrent();
    const std::size_t begin = m_text.size();
    base::JsonWriter(m_text).string(kind);
    m_objects.push_back({.id = id, .parent = parent, .kind = {begin, m_text.size()}, .textBegin = begin, .firstField = m_fields.size()});
    m_current = true;
}

void ObjectList::beginDifference(toolkit::ObjectId id)
{
    writeCurrent();
    m_objects.push_back({.id = id, .difference = true, .kind = {}, .textBegin = m_text.size(), .firstField = m_fields.size()});
    m_current = true;
}

void ObjectList::dropObjectIfEmpty()
{
    // A difference writes no text of its own beyond its values, which were
    // all dropped.
    if (m_current && m_objects.back().difference && m_objects.back().fieldCount == 0) {
        m_objects.pop_back();
        m_current = false;
    }
}

void ObjectList::finish()
{
    writeCurrent();
    m_out.endArray();
}

// The current object goes out now. A difference is no model for others (it
// lacks what it did not change) and is forgotten at once; an object in
// full is kept while a later one may be written like it.
void ObjectList::writeCurrent()
{
    if (!m_current)
        return;
    m_current = false;
    const std::size_t index = m_objects.size() - 1;
    const Entry& object = m_objects[index];
    if (object.difference) {
        writeDifference(m_out, object);
        m_text.resize(object.textBegin);
        m_fields.resize(object.firstField);
        m_objects.pop_back();
        return;
    }
    const std::string_view kind = text(object.kind);
    auto& siblings = m_byParent[object.parent];
    auto recent = std::find_if(siblings.begin(), siblings.end(), [&](const Recent& r) { return text(r.kind) == kind; });
    if (recent == siblings.end()) {
        recent = siblings.insert(siblings.end(), Recent{});
        ++m_recentCount;
    }
    const Choice choice = closestEarlier(object, *recent);
    writeObject(m_out, object, choice.like);
    // The kind's text is the newest object's, moved when the list is compacted.
    recent->kind = object.kind;
    recent->lastBack = choice.back;
    recent->indices[recent->count++ % Recent::kSize] = index;
    if (m_objects.size() > Recent::kSize * m_recentCount + kSlack)
        compact();
}

// Keeps only the objects some later one may be written like: those of the
// windows of recent objects, with their text.
void ObjectList::compact()
{
    constexpr std::size_t kGone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> moved(m_objects.size(), kGone);
    for (const auto& [parent, siblings] : m_byParent) {
        for (const Recent& recent : siblings) {
            for (std::size_t i = 0; i < std::min(recent.count, Recent::kSize); ++i)
                moved[recent.indices[i]] = 0;
        }
    }
    std::string text;
    std::vector<Field> fields;
    std::vector<Entry> objects;
    for (std::size_t index = 0; index < m_objects.size(); ++index) {
        if (moved[index] == kGone)
            continue;
        moved[index] = objects.size();
        Entry entry = m_objects[index];
        auto copy = [&](Slice slice) {
            const std::size_t begin = text.size();
            text.append(this->text(slice));
            return Slice{begin, text.size()};
        };
        entry.textBegin = text.size();
        entry.kind = copy(entry.kind);
        const Field* own = fieldsOf(m_objects[index]);
        entry.firstField = fields.size();
        for (std::size_t i = 0; i < entry.fieldCount; ++i)
            fields.push_back({own[i].name, copy(own[i].value)});
        objects.push_back(entry);
    }
    m_text = std::move(text);
    m_fields = std::move(fields);
    m_objects = std::move(objects);
    for (auto& [parent, siblings] : m_byParent) {
        for (Recent& recent : siblings) {
            const std::size_t held = std::min(recent.count, Recent::kSize);
            for (std::size_t i = 0; i < held; ++i)
                recent.indices[i] = moved[recent.indices[i]];
            // The newest of the window names the kind from its new place.
            if (held > 0)
                recent.kind = m_objects[recent.indices[(recent.count - 1) % Recent::kSize]].kind;
        }
    }
}

base::JsonWriter ObjectList::valueWriter()
{
    m_pendingBegin = m_text.size();
    return base::JsonWriter(m_text);
}

std::string_view ObjectList::pendingValue() const { return text({m_pendingBegin, m_text.size()}); }

void ObjectList::keepValue(std::string_view name)
{
    const Slice value{m_pendingBegin, m_text.size()};
    Entry& object = m_objects.back();
    m_fields.push_back({name, value});
    ++object.fieldCount;
    object.wholeBytes += memberBytes(name, value.end - value.begin);
    object.nullBytes += memberBytes(name, kNull.size());
    object.holdsNull = object.holdsNull || text(value) == kNull;
}

void ObjectList::dropValue() { m_text.resize(m_pendingBegin); }

const ObjectList::Field* ObjectList::find(const Entry& entry, std::string_view name, std::size_t& cursor) const
{
    const Field* fields = fieldsOf(entry);
    if (cursor < entry.fieldCount && fields[cursor].name == name)
        return &fields[cursor++];
    for (std::size_t i = 0; i < entry.fieldCount; ++i) {
        if (fields[i].name == name) {
            cursor = i + 1;
            return &fields[i];
        }
    }
    return nullptr;
}

// What `object` costs written like `earlier`: the reference, each property
// that differs, and a null for each of the earlier one's that it lacks. The
// count stops once it reaches `enough`, which is then all it returns.
std::size_t ObjectList::likeBytes(const Entry& object, const Entry& earlier, std::size_t enough) const
{
    std::size_t bytes = memberBytes("like", digitCount(earlier.id));
    std::size_t nullsSaved = 0; // of the earlier one's properties this one has
    std::size_t cursor = 0;
    const Field* fields = fieldsOf(object);
    for (std::size_t i = 0; i < object.fieldCount; ++i) {
        const Field& own = fields[i];
        const Field* theirs = find(earlier, own.name, cursor);
        if (theirs)
            nullsSaved += memberBytes(theirs->name, kNull.size());
        if (differs(own, theirs)) {
            bytes += memberBytes(own.name, own.value.end - own.value.begin);
            if (bytes >= enough)
                return enough;
        }
    }
    return bytes + earlier.nullBytes - nullsSaved;
}

// Of the last few objects of the same kind, the one that leaves the fewest
// bytes to write, if writing like it is shorter than writing in full. An
// object holding a null is written in full: the client drops the nulls of
// an object written like another, so its own would go too.
ObjectList::Choice ObjectList::closestEarlier(const Entry& object, const Recent& recent) const
{
    Choice closest;
    if (object.holdsNull)
        return closest;
    std::size_t fewest = object.wholeBytes;
    const std::size_t available = std::min(recent.count, Recent::kSize);
    auto consider = [&](std::size_t back) {
        const Entry& earlier = m_objects[recent.indices[(recent.count - back) % Recent::kSize]];
        const std::size_t bytes = likeBytes(object, earlier, fewest);
        if (bytes < fewest) {
            fewest = bytes;
            closest = {&earlier, back};
        }
    };
    // A good first guess ends the others' counts early.
    if (recent.lastBack >= 1 && recent.lastBack <= available)
        consider(recent.lastBack);
    for (std::size_t back = 1; back <= available; ++back) {
        if (back != recent.lastBack)
            consider(back);
    }
    return closest;
}

void ObjectList::writeObject(base::JsonWriter& out, const Entry& object, const Entry* like) const
{
    out.beginObject();
    out.key("id");
    out.integer(object.id);
    out.key("kind");
    out.raw(text(object.kind));
    const Field* fields = fieldsOf(object);
    if (!like) {
        for (std::size_t i = 0; i < object.fieldCount; ++i) {
            out.key(fields[i].name);
            out.raw(text(fields[i].value));
        }
        out.endObject();
        return;
    }
    out.key("like");
    out.integer(like->id);
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < object.fieldCount; ++i) {
        if (differs(fields[i], find(*like, fields[i].name, cursor))) {
            out.key(fields[i].name);
            out.raw(text(fields[i].value));
        }
    }
    cursor = 0;
    const Field* theirs = fieldsOf(*like);
    for (std::size_t i = 0; i < like->fieldCount; ++i) {
        if (!find(object, theirs[i].name, cursor)) {
            out.key(theirs[i].name);
            out.null();
        }
    }
    out.endObject();
}

void ObjectList::writeDifference(base::JsonWriter& out, const Entry& object) const
{
    out.beginObject();
    out.key("id");
    out.integer(object.id);
    const Field* fields = fieldsOf(object);
    for (std::size_t i = 0; i < object.fieldCount; ++i) {
        out.key(fields[i].name);
        out.raw(text(fields[i].value));
    }
    out.endObject();
}

}  // namespace display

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

// `{"id":…,"kind":…,"like":…}` around the properties, digits at their longest.
constexpr std::size_t kObjectFrameBytes = 32 + 2 * 20;

}  // namespace

void ObjectList::beginObject(toolkit::ObjectId id, std::string_view kind, toolkit::ObjectId parent)
{
    const std::size_t begin = m_text.size();
    JsonWriter(m_text).string(kind);
    m_objects.push_back({.id = id, .parent = parent, .kind = {begin, m_text.size()}, .firstField = m_fields.size()});
    m_bytesBound += kObjectFrameBytes + m_text.size() - begin;
}

void ObjectList::beginDifference(toolkit::ObjectId id)
{
    m_objects.push_back({.id = id, .difference = true, .kind = {}, .firstField = m_fields.size()});
    m_bytesBound += kObjectFrameBytes;
}

void ObjectList::dropObjectIfEmpty()
{
    // A difference writes no text of its own beyond its values, which were
    // all dropped.
    if (!m_objects.empty() && m_objects.back().difference && m_objects.back().fieldCount == 0)
        m_objects.pop_back();
}

JsonWriter ObjectList::valueWriter()
{
    m_pendingBegin = m_text.size();
    return JsonWriter(m_text);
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
    m_bytesBound += memberBytes(name, value.end - value.begin);
}

void ObjectList::dropValue() { m_text.resize(m_pendingBegin); }

std::size_t ObjectList::sizeBound() const { return m_bytesBound + 2; }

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

void ObjectList::writeObject(JsonWriter& out, const Entry& object, const Entry* like) const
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

void ObjectList::writeDifference(JsonWriter& out, const Entry& object) const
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

void ObjectList::write(JsonWriter& out) const
{
    std::unordered_map<toolkit::ObjectId, std::vector<Recent>> byParent; // a parent's children of few kinds
    out.beginArray();
    for (std::size_t index = 0; index < m_objects.size(); ++index) {
        const Entry& object = m_objects[index];
        // A difference is no model for others: it lacks what it did not change.
        if (object.difference) {
            writeDifference(out, object);
            continue;
        }
        const std::string_view kind = text(object.kind);
        auto& siblings = byParent[object.parent];
        auto recent = std::find_if(siblings.begin(), siblings.end(), [&](const Recent& r) { return r.kind == kind; });
        if (recent == siblings.end())
            recent = siblings.insert(siblings.end(), Recent{.kind = kind});
        const Choice choice = closestEarlier(object, *recent);
        writeObject(out, object, choice.like);
        recent->lastBack = choice.back;
        recent->indices[recent->count++ % Recent::kSize] = index;
    }
    out.endArray();
}

}  // namespace display

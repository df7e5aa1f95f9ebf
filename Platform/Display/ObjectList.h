#pragma once
// A message's objects, held as the JSON text of each property while being
// written, and streamed into the message's "objects" array. An object much like one shortly
// before it of the same kind and parent goes out as `"like": ID` with only
// what differs (and null for what it lacks): a long list's rows repeat
// nearly everything but their text and frame. An object that the browsers
// already hold goes out as a difference: its id and exactly the properties
// its encoder kept, without its kind.

#include "Platform/Toolkit/Object.h"

#include "Platform/Base/JsonWriter.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace display {

class ObjectList {
public:
    // Writes the objects as a JSON array into `out`, each as soon as the
    // next one begins: a message's objects are not all held at once, only
    // the few a later one may be written like.
    explicit ObjectList(base::JsonWriter& out);
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    // Starts the next object; `kind` is the client's name for it. Only
    // siblings are written like one another: they are where views repeat
    // (a list's rows), and a small tree's distinct views stay whole.
    void beginObject(toolkit::ObjectId id, std::string_view kind, toolkit::ObjectId parent);
    // Starts an object written over the state the browsers hold for it:
    // its kept values go as they are, never like another's.
    void beginDifference(toolkit::ObjectId id);
    // Takes back the current difference when it has nothing to say.
    void dropObjectIfEmpty();
    // A writer for the current object's next property: write one value with
    // it, then keep or drop that value.
    base::JsonWriter valueWriter();
    // The text of the value written since valueWriter().
    std::string_view pendingValue() const;
    // `name` must outlive the list (the toolkit's names are literals).
    void keepValue(std::string_view name);
    void dropValue();

    // Writes the last object and ends the array.
    void finish();

private:
    struct Slice {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    struct Field {
        std::string_view name;
        Slice value;
    };
    struct Entry {
        toolkit::ObjectId id = 0;
        toolkit::ObjectId parent = 0;
        bool difference = false;
        Slice kind;
        std::size_t textBegin = 0; // where its text starts
        std::size_t firstField = 0;
        std::size_t fieldCount = 0;
        std::size_t wholeBytes = 0; // its properties written in full
        std::size_t nullBytes = 0;  // its properties' names written with null
        bool holdsNull = false;
    };
    // The last objects of one kind under one parent, oldest overwritten first.
    // Eight covers a list row's labels of every style and the row before.
    struct Recent {
        static constexpr std::size_t kSize = 8;
        Slice kind;
        std::array<std::size_t, kSize> indices{};
        std::size_t count = 0;
        // How far back the last one's choice was; the next object's is
        // likely as far back (a row earlier), so it is tried first.
        std::size_t lastBack = 0;
    };
    struct Choice {
        const Entry* like = nullptr;
        std::size_t back = 0;
    };

    std::string_view text(Slice slice) const { return std::string_view(m_text).substr(slice.begin, slice.end - slice.begin); }
    const Field* fieldsOf(const Entry& entry) const { return m_fields.data() + entry.firstField; }
    // The field of `entry` named `name`, looked for first at `cursor`, since
    // objects of one kind list their properties in the same order.
    const Field* find(const Entry& entry, std::string_view name, std::size_t& cursor) const;
    // Whether `own` must be written when the earlier object's field of its
    // name is `theirs` (null when it has none).
    bool differs(const Field& own, const Field* theirs) const { return !theirs || text(theirs->value) != text(own.value); }
    Choice closestEarlier(const Entry& object, const Recent& recent) const;
    std::size_t likeBytes(const Entry& object, const Entry& earlier, std::size_t enough) const;
    void writeObject(base::JsonWriter& out, const Entry& object, const Entry* like) const;
    void writeDifference(base::JsonWriter& out, const Entry& object) const;
    void writeCurrent();
    void compact();

    base::JsonWriter& m_out;
    std::string m_text; // the kept values and kinds, end to end
    std::vector<Field> m_fields;
    std::vector<Entry> m_objects;
    bool m_current = false; // whether the last object is still being written
    // A parent's children of few kinds, each kind's last few objects.
    std::unordered_map<toolkit::ObjectId, std::vector<Recent>> m_byParent;
    std::size_t m_recentCount = 0;
    std::size_t m_pendingBegin = 0;
};

}  // namespace display

// Keeps the live display objects by id and what changed on each since the
// last collection, so a display can send only the changes of each turn.
// Properties are named by their bits in the kind's PropertyNames; each
// object also keeps the bits of everything set on it since it was made.
// The first change of a turn posts one flush to the run loop: pending
// redraws run, then the listener receives the batch.
#pragma once

#include "Platform/Toolkit/Object.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

class PropertyNames;

struct ObjectChange {
    ObjectId id = 0;
    const Object* object = nullptr; // null once the object is destroyed
    std::string_view kind;
    // The kind's property names; those of the kind it had when it last
    // changed for an object destroyed meanwhile.
    const PropertyNames* names = nullptr;
    bool created = false;
    bool destroyed = false;
    bool subviewsChanged = false;
    // The properties changed since the last batch (a new object's: those
    // set since it was made). A change of subviews marks "subviews".
    PropertyMask properties = 0;
    // For a destroyed object: what had been set on it in its life.
    PropertyMask assigned = 0;

    bool changed(std::string_view property) const;
};

// Changes in the order their objects first changed.
using ChangeBatch = std::vector<ObjectChange>;

class ChangeTracker {
public:
    using Listener = std::function<void(const ChangeBatch&)>;

    ChangeTracker() = default;
    ChangeTracker(const ChangeTracker&) = delete;
    ChangeTracker& operator=(const ChangeTracker&) = delete;

    // The current context's tracker; display objects report to it.
    static ChangeTracker& shared();

    void objectCreated(const Object& object);
    void objectDestroyed(const Object& object);
    void propertyChanged(const Object& object, std::string_view name);
    void subviewsChanged(const Object& object);
    // Makes sure a flush runs at the end of this turn even without a change
    // (a redraw request changes nothing until the view has drawn).
    void scheduleFlush();

    // A live tracked object by id, or nullptr.
    Object* find(ObjectId id) const;
    template <class T>
    T* find(ObjectId id) const { return dynamic_cast<T*>(find(id)); }

    // Whether changes wait for the next batch.
    bool hasChanges() const { return !m_changes.empty(); }

    // Hands over the changes gathered so far. An object created and destroyed
    // within one batch does not appear.
    ChangeBatch takeChanges();

    // Receives each turn's batch. Without a listener, flushes still redraw
    // and the batch is dropped, since nobody would ever read it.
    void setListener(Listener listener) { m_listener = std::move(listener); }
    // Runs pending redraws and hands the batch to the listener now.
    void flush();

private:
    ObjectChange& entryFor(const Object& object);
    void mark(const Object& object, std::string_view name);

    // Sorted by id, which objects are made in: a new one goes at the end,
    // a destroyed one leaves a hole until holes are half of it. A list of
    // thousands of views made and destroyed each refresh allocates nothing
    // per view here.
    std::vector<std::pair<ObjectId, Object*>> m_live;
    std::size_t m_holes = 0;
    ChangeBatch m_changes;
    Listener m_listener;
    std::uint64_t m_flushPostedTo = 0; // generation of the run loop holding our flush
};

} // namespace toolkit

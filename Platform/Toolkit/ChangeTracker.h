// Keeps the live display objects by id and what changed on each since the
// last collection, so a display can send only the changes of each turn.
// The first change of a turn posts one flush to the run loop: pending
// redraws run, then the listener receives the batch.
#pragma once

#include "Platform/Toolkit/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace toolkit {

struct ObjectChange {
    ObjectId id = 0;
    const Object* object = nullptr; // null once the object is destroyed
    std::string kind;
    bool created = false;
    bool destroyed = false;
    bool subviewsChanged = false;
    // Names of the changed properties, first change first; empty for a new
    // object, all of whose properties are news.
    std::vector<std::string_view> properties;

    bool changed(std::string_view property) const;
};

// Changes in the order their objects first changed.
using ChangeBatch = std::vector<ObjectChange>;

class ChangeTracker {
public:
    using Listener = std::function<void(const ChangeBatch&)>;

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

    std::unordered_map<ObjectId, Object*> m_live;
    std::unordered_map<ObjectId, std::size_t> m_changeIndex;
    ChangeBatch m_changes;
    Listener m_listener;
    std::uint64_t m_flushPostedTo = 0; // generation of the run loop holding our flush
};

} // namespace toolkit

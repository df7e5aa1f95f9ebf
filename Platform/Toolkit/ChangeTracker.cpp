#include "Platform/Toolkit/ChangeTracker.h"

#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/PropertyNames.h"
#include "Platform/Toolkit/RedrawQueue.h"
#include "Platform/Toolkit/RunLoop.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace toolkit {

namespace {

template <class Live>
auto byId(Live& live, ObjectId id)
{
    return std::lower_bound(live.begin(), live.end(), id, [](const auto& entry, ObjectId key) { return entry.first < key; });
}

} // namespace

bool ObjectChange::changed(std::string_view property) const
{
    return names && (properties & names->bit(property)) != 0;
}

ChangeTracker& ChangeTracker::shared()
{
    return Context::current().changeTracker();
}

ObjectChange& ChangeTracker::entryFor(const Object& object)
{
    scheduleFlush();
    // The slot may be another tracker's, left by a context that ended with
    // changes waiting: it counts only where it names this object.
    const std::uint32_t slot = object.m_changeSlot;
    if (slot < m_changes.size() && m_changes[slot].id == object.id())
        return m_changes[slot];
    object.m_changeSlot = static_cast<std::uint32_t>(m_changes.size());
    ObjectChange& change = m_changes.emplace_back();
    change.id = object.id();
    change.object = &object;
    return change;
}

void ChangeTracker::objectCreated(const Object& object)
{
    if (m_live.empty() || m_live.back().first < object.id())
        m_live.emplace_back(object.id(), const_cast<Object*>(&object));
    else
        m_live.insert(byId(m_live, object.id()), {object.id(), const_cast<Object*>(&object)});
    entryFor(object).created = true;
}

void ChangeTracker::objectDestroyed(const Object& object)
{
    auto found = byId(m_live, object.id());
    if (found != m_live.end() && found->first == object.id() && found->second) {
        found->second = nullptr;
        if (++m_holes > m_live.size() / 2) {
            std::erase_if(m_live, [](const auto& entry) { return entry.second == nullptr; });
            m_holes = 0;
        }
    }
    ObjectChange& change = entryFor(object);
    change.destroyed = true;
    change.object = nullptr;
    change.names = &PropertyNames::of(object);
    change.assigned = object.m_assigned;
}

void ChangeTracker::mark(const Object& object, std::string_view name)
{
    const PropertyMask bit = PropertyNames::of(object).bit(name);
    assert(bit != 0 && "a changed property that inspect() does not list");
    object.m_assigned |= bit;
    entryFor(object).properties |= bit;
}

void ChangeTracker::propertyChanged(const Object& object, std::string_view name)
{
    mark(object, name);
}

void ChangeTracker::subviewsChanged(const Object& object)
{
    mark(object, "subviews");
    entryFor(object).subviewsChanged = true;
}

void ChangeTracker::scheduleFlush()
{
    RunLoop* loop = RunLoop::current();
    if (!loop || m_flushPostedTo == loop->generation())
        return;
    m_flushPostedTo = loop->generation();
    loop->post([this] { flush(); });
}

Object* ChangeTracker::find(ObjectId id) const
{
    auto found = byId(m_live, id);
    return found == m_live.end() || found->first != id ? nullptr : found->second;
}

ChangeBatch ChangeTracker::takeChanges()
{
    // The records go with the batch: a refresh of a long list marks tens of
    // thousands, which an idle program would otherwise keep room for.
    ChangeBatch batch = std::exchange(m_changes, {});
    std::erase_if(batch, [](const ObjectChange& change) { return change.created && change.destroyed; });
    for (ObjectChange& change : batch) {
        if (!change.object)
            continue;
        change.object->m_changeSlot = Object::kNoChangeSlot;
        // Read now, not when marked: during construction every object still
        // reports its base class's kind.
        change.names = &PropertyNames::of(*change.object);
        change.kind = change.names->kind();
    }
    return batch;
}

void ChangeTracker::flush()
{
    // m_flushPostedTo still names this loop, so the changes drawing makes
    // join this batch instead of posting another flush.
    RedrawQueue::shared().drawPending();
    ChangeBatch batch = takeChanges();
    m_flushPostedTo = 0;
    if (m_listener && !batch.empty())
        m_listener(batch);
}

} // namespace toolkit

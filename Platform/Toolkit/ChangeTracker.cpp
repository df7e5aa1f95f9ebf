#include "Platform/Toolkit/ChangeTracker.h"

#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/RedrawQueue.h"
#include "Platform/Toolkit/RunLoop.h"

#include <algorithm>
#include <utility>

namespace toolkit {

bool ObjectChange::changed(std::string_view property) const
{
    return std::find(properties.begin(), properties.end(), property) != properties.end();
}

ChangeTracker& ChangeTracker::shared()
{
    return Context::current().changeTracker();
}

ObjectChange& ChangeTracker::entryFor(const Object& object)
{
    scheduleFlush();
    auto [it, inserted] = m_changeIndex.try_emplace(object.id(), m_changes.size());
    if (inserted) {
        ObjectChange& change = m_changes.emplace_back();
        change.id = object.id();
        change.object = &object;
    }
    return m_changes[it->second];
}

void ChangeTracker::objectCreated(const Object& object)
{
    m_live.emplace(object.id(), const_cast<Object*>(&object));
    entryFor(object).created = true;
}

void ChangeTracker::objectDestroyed(const Object& object)
{
    m_live.erase(object.id());
    ObjectChange& change = entryFor(object);
    change.destroyed = true;
    change.object = nullptr;
}

void ChangeTracker::propertyChanged(const Object& object, std::string_view name)
{
    ObjectChange& change = entryFor(object);
    // The display reads every property of a new object anyway.
    if (!change.created && !change.changed(name))
        change.properties.push_back(name);
}

void ChangeTracker::subviewsChanged(const Object& object)
{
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
    auto it = m_live.find(id);
    return it == m_live.end() ? nullptr : it->second;
}

ChangeBatch ChangeTracker::takeChanges()
{
    // The records go with the batch, and the index's room with them: a
    // refresh of a long list marks tens of thousands, which an idle
    // program would otherwise keep room for.
    ChangeBatch batch = std::exchange(m_changes, {});
    m_changeIndex = {};
    std::erase_if(batch, [](const ObjectChange& change) { return change.created && change.destroyed; });
    for (ObjectChange& change : batch) {
        // Read now, not when marked: during construction every object still
        // reports its base class's kind.
        if (change.object)
            change.kind = change.object->kindName();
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

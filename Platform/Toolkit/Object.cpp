/*
 * Numbers objects as they are created and deletes each when its reference count falls to zero.
 */
#include "Platform/Toolkit/Object.h"

#include "Platform/Toolkit/PropertyList.h"

#include <atomic>
#include <cassert>

namespace toolkit {

namespace {
std::atomic<ObjectId> s_nextId{1};
}

// Relaxed order is enough: ids only have to differ, and no other memory is published through the
// counter.
Object::Object() : m_id(s_nextId.fetch_add(1, std::memory_order_relaxed)) {}

void Object::retain() const noexcept
{
    assert(m_retainCount > 0 && "retain of a released object");
    ++m_retainCount;
}

void Object::release() const noexcept
{
    assert(m_retainCount > 0 && "release of a released object");
    if (--m_retainCount == 0)
        delete this;
}

void Object::inspect(PropertyList& properties) const
{
    properties.add("id", static_cast<std::int64_t>(m_id));
    properties.add("kind", std::string(kindName()));
}

} // namespace toolkit

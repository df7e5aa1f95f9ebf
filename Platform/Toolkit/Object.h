// Base of every toolkit object: an intrusive reference count and a
// process-unique id by which the display and the change log name it.
#pragma once

#include <cstdint>

namespace toolkit {

class PropertyList;
class View;

using ObjectId = std::uint64_t;
// Properties of one kind as bits: bit i is its i-th (see PropertyNames).
using PropertyMask = std::uint64_t;

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A new object starts with one reference, owned by whoever created it.
    void retain() const noexcept;
    // Drops one reference; the object deletes itself when the last one goes.
    void release() const noexcept;
    int retainCount() const noexcept { return m_retainCount; }

    ObjectId id() const noexcept { return m_id; }

    // The toolkit class this object is, as the display names it ("View",
    // "Button", ...). Subclasses outside the toolkit keep their base's kind.
    virtual const char* kindName() const { return "Object"; }

    // Appends every readable property, base class first.
    virtual void inspect(PropertyList& properties) const;

    // The object as a view, or nullptr: cheaper than a dynamic_cast for a
    // display that meets thousands of objects a turn.
    virtual const View* asView() const { return nullptr; }

    // The properties set since the object was made, its making included,
    // as the change tracker heard of them.
    PropertyMask assignedProperties() const { return m_assigned; }

protected:
    virtual ~Object() = default;

private:
    friend class ChangeTracker;
    static constexpr std::uint32_t kNoChangeSlot = static_cast<std::uint32_t>(-1);

    mutable int m_retainCount = 1;
    // Where the object's change waits in the tracker's batch, if it does.
    mutable std::uint32_t m_changeSlot = kNoChangeSlot;
    ObjectId m_id;
    mutable PropertyMask m_assigned = 0;
};

} // namespace toolkit

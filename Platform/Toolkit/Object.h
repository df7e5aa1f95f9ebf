// Base of every toolkit object: an intrusive reference count and a
// process-unique id by which the display and the change log name it.
#pragma once

#include <cstdint>

namespace toolkit {

class PropertyList;

using ObjectId = std::uint64_t;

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

protected:
    virtual ~Object() = default;

private:
    mutable int m_retainCount = 1;
    ObjectId m_id;
};

} // namespace toolkit

// The names of one kind's properties in the order its inspect() lists them,
// base class first, so that a property is known by its place: the change
// tracker and a display name properties by bits of a PropertyMask instead
// of by their texts.
#pragma once

#include "Platform/Toolkit/Object.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace toolkit {

class PropertyNames {
public:
    // The table of `object`'s kind, made from one full inspection the first
    // time the kind is met (main thread only, like every view). While an
    // object is being built it reports its base's kind, whose table is the
    // start of its own.
    static const PropertyNames& of(const Object& object);

    const char* kind() const { return m_kind; }
    std::size_t size() const { return m_names.size(); }
    std::string_view name(unsigned index) const { return m_names[index]; }
    // The place of `name`, or size() when the kind has no such property.
    unsigned indexOf(std::string_view name) const;
    PropertyMask bit(std::string_view name) const;
    PropertyMask all() const { return m_all; }
    // Whether every object of the kind is made alike: a property it did not
    // set since it was made (Object::assignedProperties) holds the kind's
    // own default, and every change of a property is reported. Objects of
    // such a kind can be compared by what they set; those of any other
    // kind are compared property by property.
    bool madeAlike() const { return m_madeAlike; }

private:
    PropertyNames(const Object& object);

    const char* m_kind;
    std::vector<std::string_view> m_names;
    PropertyMask m_all = 0;
    bool m_madeAlike = false;
};

} // namespace toolkit

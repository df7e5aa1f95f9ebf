/*
 * Finds a property by linear scan; of several with the same name, the first added wins.
 */
#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

const PropertyValue* PropertyList::find(std::string_view name) const
{
    for (const Property& property : m_properties)
        if (property.name == name)
            return &property.value;
    return nullptr;
}

} // namespace toolkit

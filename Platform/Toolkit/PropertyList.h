// The readable properties of an object as name/value pairs, so a display
// can serialise any toolkit object without knowing its class. A list may
// select some of them by their places in the kind's PropertyNames: the
// others are passed over without their values being made.
#pragma once

#include "Platform/Toolkit/AnimationInfo.h"
#include "Platform/Toolkit/Color.h"
#include "Platform/Toolkit/DisplayList.h"
#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/Geometry.h"
#include "Platform/Toolkit/ImageFile.h"
#include "Platform/Toolkit/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace toolkit {

// A value says what it is: an image file is an `ImageFile`, not its path's
// text, so a reader converts by type and never by a property's name.
using PropertyValue =
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ImageFile, Point, Size, Rect,
                 AffineTransform, Color, Font, std::vector<std::string>, std::vector<ImageFile>,
                 std::vector<std::int64_t>, std::vector<double>, std::vector<AnimationInfo>,
                 std::shared_ptr<const DisplayList>>;

struct Property {
    std::string_view name; // a literal: names outlive every list
    PropertyValue value;
    unsigned index = 0; // its place among the object's properties
};

class PropertyList {
public:
    // Integers are stored as int64, floats as double, C strings as strings.
    template <class T>
    void add(std::string_view name, T&& value)
    {
        if (!takesNext())
            return;
        using Plain = std::decay_t<T>;
        if constexpr (std::is_same_v<Plain, bool>)
            push(name, value);
        else if constexpr (std::is_integral_v<Plain>)
            push(name, static_cast<std::int64_t>(value));
        else if constexpr (std::is_floating_point_v<Plain>)
            push(name, static_cast<double>(value));
        else if constexpr (std::is_convertible_v<Plain, const char*>)
            push(name, std::string(value));
        else
            push(name, PropertyValue(std::forward<T>(value)));
    }

    // Adds the value `make()` gives, made only when the property is selected.
    template <class Make>
    void addMade(std::string_view name, Make&& make)
    {
        if (selected(m_next))
            add(name, make());
        else
            ++m_next;
    }

    // From now on only the properties whose bits are set in `which` are
    // kept, the n-th one an object adds being bit n. Every kind adds the
    // same properties in the same order, which is what makes them its
    // PropertyNames.
    void select(PropertyMask which) { m_which = which; }

    // The value of a property, or nullptr when the object has none by that name.
    const PropertyValue* find(std::string_view name) const;
    const std::vector<Property>& all() const { return m_properties; }
    // Empties the list but keeps its memory, for inspecting object after
    // object without allocating each time; every property is selected again.
    void clear()
    {
        m_properties.clear();
        m_next = 0;
        m_which = ~PropertyMask{0};
    }

private:
    bool selected(unsigned index) const { return index < 64 && ((m_which >> index) & 1U); }
    // Counts the property added now, and says whether to keep it.
    bool takesNext() { return selected(m_next++); }
    void push(std::string_view name, PropertyValue value)
    {
        m_properties.push_back({name, std::move(value), m_next - 1});
    }

    std::vector<Property> m_properties;
    unsigned m_next = 0;
    PropertyMask m_which = ~PropertyMask{0};
};

} // namespace toolkit

// The readable properties of an object as name/value pairs, so a display
// can serialise any toolkit object without knowing its class.
#pragma once

#include "Platform/Toolkit/AnimationInfo.h"
#include "Platform/Toolkit/Color.h"
#include "Platform/Toolkit/DisplayList.h"
#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/Geometry.h"
#include "Platform/Toolkit/ImageFile.h"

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
};

class PropertyList {
public:
    // Integers are stored as int64, floats as double, C strings as strings.
    template <class T>
    void add(std::string_view name, T&& value)
    {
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

    // The value of a property, or nullptr when the object has none by that name.
    const PropertyValue* find(std::string_view name) const;
    const std::vector<Property>& all() const { return m_properties; }
    // Empties the list but keeps its memory, for inspecting object after
    // object without allocating each time.
    void clear() { m_properties.clear(); }

private:
    void push(std::string_view name, PropertyValue value) { m_properties.push_back({name, std::move(value)}); }

    std::vector<Property> m_properties;
};

} // namespace toolkit

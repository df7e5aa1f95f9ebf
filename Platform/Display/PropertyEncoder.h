#pragma once
// Turns the toolkit's inspectable property values into the JSON the client
// reads: geometry as arrays, colours as [r, g, b, a], display lists as
// drawing operations, image files as the URLs the display serves them under.

#include "Platform/Toolkit/PropertyList.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace display {

class ResourceResolver;

class PropertyEncoder {
public:
    explicit PropertyEncoder(const ResourceResolver& resources) : m_resources(resources) {}

    nlohmann::json encode(std::string_view name, const toolkit::PropertyValue& value) const;
    nlohmann::json encodeDrawing(const toolkit::DisplayList& drawing) const;
    // The URL of an image file, or null when the file lies outside the
    // resource folders (it is then never shown, rather than served).
    nlohmann::json imageUrl(const std::string& path) const;

private:
    const ResourceResolver& m_resources;
};

}  // namespace display

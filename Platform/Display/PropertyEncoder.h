#pragma once
// Writes the toolkit's inspectable property values as the JSON the client
// reads: geometry as arrays, colours as [r, g, b, a], display lists as
// drawing operations, image files as the URLs the display serves them under.
// Numbers are rounded to 1/10000, a finer step than any screen shows.

#include "Platform/Toolkit/PropertyList.h"

#include <optional>
#include <string>

namespace base {
class JsonWriter;
}

namespace server {
class ResourceResolver;
}

namespace display {

class PropertyEncoder {
public:
    explicit PropertyEncoder(const server::ResourceResolver& resources) : m_resources(resources) {}

    // Writes one property's value by its type; nothing (std::monostate) is null.
    void write(base::JsonWriter& out, const toolkit::PropertyValue& value) const;

private:
    void writeDrawing(base::JsonWriter& out, const toolkit::DisplayList& drawing) const;
    // The URL of an image file, or nothing when the file lies outside the
    // resource folders (it is then never shown, rather than served).
    std::optional<std::string> imageUrl(const std::string& path) const;
    // That URL, or null.
    void writeImageUrl(base::JsonWriter& out, const std::string& path) const;

    const server::ResourceResolver& m_resources;
};

}  // namespace display

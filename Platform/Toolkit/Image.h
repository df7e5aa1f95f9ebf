// A picture loaded from a PNG or JPEG file: its size and where it came from.
// The pixels are decoded once to prove the file sound and then dropped; the
// display serves the file itself.
#pragma once

#include "Platform/Toolkit/Geometry.h"
#include "Platform/Toolkit/ImageFile.h"
#include "Platform/Toolkit/Object.h"
#include "Platform/Toolkit/Ref.h"

#include <string>

namespace toolkit {

class Image : public Object {
public:
    // The image, or null for a missing, unreadable or corrupt file.
    static Ref<Image> fromFile(const std::string& path);

    const char* kindName() const override { return "Image"; }
    void inspect(PropertyList& properties) const override;

    const std::string& path() const { return m_path; }
    ImageFile file() const { return {m_path}; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }

private:
    Image(std::string path, int width, int height) : m_path(std::move(path)), m_width(width), m_height(height) {}

    std::string m_path;
    int m_width;
    int m_height;
};

} // namespace toolkit

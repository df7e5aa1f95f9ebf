#include "Platform/Toolkit/Image.h"

#include "Platform/Toolkit/PropertyList.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

namespace toolkit {

Ref<Image> Image::fromFile(const std::string& path)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // A full decode: reading the header alone accepts truncated files.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
    if (!pixels)
        return nullptr;
    stbi_image_free(pixels);
    return Ref<Image>::adopt(new Image(path, width, height));
}

void Image::inspect(PropertyList& properties) const
{
    Object::inspect(properties);
    properties.add("path", m_path);
    properties.add("size", size());
}

} // namespace toolkit

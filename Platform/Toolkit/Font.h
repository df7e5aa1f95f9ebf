// A font by family, point size and weight. The display resolves the family;
// the system font is the family "System".
#pragma once

#include "Platform/Toolkit/FontFamily.h"

#include <cstdint>

namespace toolkit {

enum class FontWeight : std::uint8_t { Regular, Bold };

struct Font {
    FontFamily family;
    float size = 12;
    FontWeight weight = FontWeight::Regular;

    static Font named(FontFamily family, float size) { return {family, size, FontWeight::Regular}; }
    static Font system(float size) { return {{}, size, FontWeight::Regular}; }
    static Font boldSystem(float size) { return {{}, size, FontWeight::Bold}; }

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace toolkit

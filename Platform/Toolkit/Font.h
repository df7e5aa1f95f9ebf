// A font by family, point size and weight. The display resolves the family;
// the system font is the family "System".
#pragma once

#include <string>

namespace toolkit {

enum class FontWeight { Regular, Bold };

struct Font {
    std::string family = "System";
    float size = 12;
    FontWeight weight = FontWeight::Regular;

    static Font named(std::string family, float size) { return {std::move(family), size, FontWeight::Regular}; }
    static Font system(float size) { return {"System", size, FontWeight::Regular}; }
    static Font boldSystem(float size) { return {"System", size, FontWeight::Bold}; }

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace toolkit

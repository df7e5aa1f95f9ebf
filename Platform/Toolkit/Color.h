// An RGBA colour with components from 0.0 to 1.0.
#pragma once

namespace toolkit {

// Holds a colour as four floats, compared component by component. A default Color equals clear(),
// fully transparent, while white(0.5) is an opaque grey because alpha defaults to 1.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    static constexpr Color rgba(float r, float g, float b, float a) { return {r, g, b, a}; }
    static constexpr Color white(float level, float a = 1) { return {level, level, level, a}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace toolkit

// Plain geometry values in points: Point, Size, Rect and the 2-D affine
// transform that layers carry.
#pragma once

#include <optional>

namespace toolkit {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin{x, y}, size{width, height} {}
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) {}

    float x() const { return origin.x; }
    float y() const { return origin.y; }
    float width() const { return size.width; }
    float height() const { return size.height; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    Point center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }

    // Half-open on the far edges, so adjacent rectangles never both claim a point.
    bool contains(Point p) const { return p.x >= x() && p.x < maxX() && p.y >= y() && p.y < maxY(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform rotation(float radians);
    static AffineTransform translation(float dx, float dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    // The transform that applies this one, then `next`.
    AffineTransform then(const AffineTransform& next) const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that undoes this one; none when it flattens the plane
    // (a scale by zero), as nothing drawn through it can be touched.
    std::optional<AffineTransform> inverted() const;
    bool isIdentity() const { return *this == AffineTransform{}; }
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

} // namespace toolkit

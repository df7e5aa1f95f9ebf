/*
 * Builds, combines and inverts affine transforms held as a, b, c, d, tx and ty.
 */
#include "Platform/Toolkit/Geometry.h"

#include <cmath>

namespace toolkit {

AffineTransform AffineTransform::rotation(float radians)
{
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

AffineTransform AffineTransform::then(const AffineTransform& n) const
{
    // This transform applies first, then n: moving by 10 and then scaling by 2 gives tx = 20.
    return {a * n.a + b * n.c,        a * n.b + b * n.d,        c * n.a + d * n.c,
            c * n.b + d * n.d,        tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const
{
    const float determinant = a * d - b * c;
    // Too flat to invert: scaling both axes by 0.0005 gives 0.00000025, so there is no result.
    if (std::abs(determinant) < 1e-6f)
        return std::nullopt;
    const float ia = d / determinant;
    const float ib = -b / determinant;
    const float ic = -c / determinant;
    const float id = a / determinant;
    return AffineTransform{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

} // namespace toolkit

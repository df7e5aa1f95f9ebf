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
    return {a * n.a + b * n.c,        a * n.b + b * n.d,        c * n.a + d * n.c,
            c * n.b + d * n.d,        tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

} // namespace toolkit

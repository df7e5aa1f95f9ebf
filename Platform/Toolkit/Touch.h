// One finger on the screen, located in window coordinates.
#pragma once

#include "Platform/Toolkit/Geometry.h"

namespace toolkit {

class View;

struct Touch {
    Point windowLocation;
    int tapCount = 1;

    // The location in `view`'s own (bounds) coordinates.
    Point locationIn(const View& view) const;
};

} // namespace toolkit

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

// A finger down and up at `windowLocation`, delivered to `view` as the
// windowing system does once hit testing has chosen it.
void deliverTap(View& view, Point windowLocation);

} // namespace toolkit

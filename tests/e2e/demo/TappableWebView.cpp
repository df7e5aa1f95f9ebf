/*
 * Prints where a touch on the web view ended, in the view's own coordinates.
 */
#include "TappableWebView.h"

#include "Platform/Toolkit/Touch.h"

#include <iostream>

namespace demo {

void TappableWebView::touchEnded(const toolkit::Touch& touch)
{
    auto location = touch.locationIn(*this);
    std::cout << "page tapped at " << location.x << "," << location.y << std::endl;
}

}  // namespace demo

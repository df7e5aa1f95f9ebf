// Whether a finger on the screen could reach a view at this moment: the
// rules a windowing system applies before it delivers a touch, for input
// that names its target instead of pointing at it (a keyboard, a screen
// reader, a browser's message).
#pragma once

#include "Platform/Toolkit/Geometry.h"

namespace toolkit {

class View;

enum class Refusal {
    None,
    NotOnKeyWindow,
    Hidden,              // the view or one of its superviews
    Transparent,         // alpha below 0.01 on the way up
    InteractionDisabled, // user interaction off on the way up
    Disabled,            // the control itself is disabled
    BehindDialog,        // an alert or action sheet is shown and this is not in it
    Covered,             // a touch there lands on another view
};

// What the log says of a refusal.
const char* describe(Refusal refusal);

// Why a touch could not reach `view` now, or Refusal::None.
Refusal whyUnreachable(const View& view);
// As whyUnreachable, and a touch at `location` (the view's coordinates)
// also has to land on the view or on a view inside it.
Refusal whyUnreachableAt(const View& view, Point location);
// Whether `view` is on the key window with nothing on the way up hidden:
// what content that is not the user's doing (a page load) needs.
bool isOnScreen(const View& view);

} // namespace toolkit

// The views that asked to be redrawn this turn; the end-of-turn flush draws
// them, so many redraw requests in one turn cost one drawing.
#pragma once

#include "Platform/Toolkit/Geometry.h"

#include <cstddef>
#include <vector>

namespace toolkit {

class View;

class RedrawQueue {
public:
    // The current context's queue.
    static RedrawQueue& shared();

    // Queues the view to redraw `rect` (its own coordinates); a view queued
    // already redraws the union of its areas.
    void add(View& view, Rect rect);
    // Takes the view off the queue (it was drawn, or goes away before it
    // was) and gives the area it was to redraw. The queue holds the areas,
    // so that the views that need no drawing carry none.
    Rect remove(View& view);
    // Draws every queued view, those queued while drawing included.
    void drawPending();

private:
    struct Pending {
        View* view; // null once removed
        Rect area;
    };
    std::vector<Pending> m_pending;
};

} // namespace toolkit

// The views that asked to be redrawn this turn; the end-of-turn flush draws
// them, so many redraw requests in one turn cost one drawing.
#pragma once

#include <cstddef>
#include <vector>

namespace toolkit {

class View;

class RedrawQueue {
public:
    // The current context's queue.
    static RedrawQueue& shared();

    void add(View& view);
    // Forgets a view that goes away before it was drawn.
    void remove(View& view);
    // Draws every queued view, those queued while drawing included.
    void drawPending();

private:
    std::vector<View*> m_pending; // a removed view leaves a null slot
};

} // namespace toolkit

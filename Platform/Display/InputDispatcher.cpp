#include "Platform/Display/InputDispatcher.h"

#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/Touch.h"
#include "Platform/Toolkit/Window.h"

namespace display {

toolkit::View* InputDispatcher::visibleView(std::uint64_t id)
{
    auto* view = toolkit::ChangeTracker::shared().find<toolkit::View>(id);
    auto* window = toolkit::Window::keyWindow();
    if (!view || !window || (view != window && !view->isDescendantOf(*window)))
        return nullptr;
    for (auto* ancestor = view; ancestor; ancestor = ancestor->superview()) {
        if (ancestor->isHidden())
            return nullptr;
    }
    return view;
}

// The browser names the view it saw under the finger; the toolkit decides,
// by hit testing from the window, which view takes the touch.
void InputDispatcher::tap(toolkit::View& view, double x, double y)
{
    auto* window = view.window();
    toolkit::Point windowPoint = view.convertToWindow({static_cast<float>(x), static_cast<float>(y)});
    toolkit::View* target = window->hitTest(windowPoint);
    if (!target)
        return;
    toolkit::Touch touch{windowPoint, 1};
    target->touchBegan(touch);
    target->touchEnded(touch);
}

void InputDispatcher::dispatch(const InputEvent& event)
{
    switch (event.type) {
    case InputType::Tap:
        if (auto* view = visibleView(event.id))
            tap(*view, event.x, event.y);
        break;
    default:
        break;
    }
}

}  // namespace display

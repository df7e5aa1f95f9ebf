#pragma once
// Hands the browsers' input to the toolkit. Each event names an object by
// id; input for an object that does not exist, is not on screen, or cannot
// take that input is dropped: a browser's message is never trusted.

#include "Platform/Display/InputEvent.h"

namespace toolkit {
class View;
}

namespace display {

class ResourceResolver;

class InputDispatcher {
public:
    explicit InputDispatcher(const ResourceResolver& resources) : m_resources(resources) {}

    void dispatch(const InputEvent& event);

private:
    // The view by id if it is live, on the key window and visible.
    static toolkit::View* visibleView(std::uint64_t id);
    static void tap(toolkit::View& view, double x, double y);

    const ResourceResolver& m_resources;
};

}  // namespace display

/*
 * Tracks the key window in one static pointer that does not own it; making a window key moves the
 * pointer, and destroying that window clears it.
 */
#include "Platform/Toolkit/Window.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

namespace {
Window* s_keyWindow = nullptr;
} // namespace

Window::~Window()
{
    if (s_keyWindow == this)
        s_keyWindow = nullptr;
}

void Window::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("keyWindow", isKeyWindow());
}

void Window::makeKeyAndVisible()
{
    Window* previous = s_keyWindow;
    s_keyWindow = this;
    setHidden(false);
    // Both notices go out after the pointer has moved, so isKeyWindow() already gives the new
    // answer.
    propertyChanged("keyWindow");
    if (previous && previous != this)
        previous->propertyChanged("keyWindow");
}

Window* Window::keyWindow()
{
    return s_keyWindow;
}

} // namespace toolkit

// The top of a view tree on the screen. The key window is the one the
// application shows and dialogs appear in.
#pragma once

#include "Platform/Toolkit/View.h"

namespace toolkit {

class Window : public View {
public:
    // The handheld's screen, in points.
    static constexpr Rect screenBounds() { return {0, 0, 320, 480}; }

    explicit Window(Rect frame = screenBounds()) : View(frame) {}

    const char* kindName() const override { return "Window"; }
    void inspect(PropertyList& properties) const override;

    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }
    // The key window, or nullptr.
    static Window* keyWindow();

protected:
    ~Window() override;
};

} // namespace toolkit

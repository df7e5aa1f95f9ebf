// Starts a view transition (flip or curl) on a view's layer, with a
// duration and a delegate; the same start and stop callbacks as every
// layer animation. Set it up, then commit().
#pragma once

#include "Platform/Toolkit/Transition.h"

namespace toolkit {

class AnimationDelegate;
class View;

enum class ViewTransitionStyle { FlipFromLeft = 1, FlipFromRight = 2, CurlUp = 3, CurlDown = 4 };

class ViewAnimation {
public:
    // The key the transition runs under on the view's layer.
    static constexpr const char* kKey = "viewTransition";

    ViewAnimation(ViewTransitionStyle style, View& view) : m_style(style), m_view(view) {}

    void setDuration(double seconds) { m_duration = seconds; }
    void setDelegate(AnimationDelegate* delegate) { m_delegate = delegate; }
    void setTimingFunction(TimingFunction timing) { m_timing = timing; }
    void commit();

private:
    ViewTransitionStyle m_style;
    View& m_view;
    double m_duration = 0.2;
    AnimationDelegate* m_delegate = nullptr;
    TimingFunction m_timing = TimingFunction::EaseInEaseOut;
};

} // namespace toolkit

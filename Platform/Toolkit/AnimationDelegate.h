// Receives the start and the end of an animation, both through the run loop:
// the start on the turn after the animation was added, the end when its
// time is up (finished) or when it was removed early (not finished).
#pragma once

namespace toolkit {

class Animation;

class AnimationDelegate {
public:
    virtual void animationDidStart(Animation& animation) { (void)animation; }
    virtual void animationDidStop(Animation& animation, bool finished)
    {
        (void)animation;
        (void)finished;
    }

protected:
    ~AnimationDelegate() = default;
};

} // namespace toolkit

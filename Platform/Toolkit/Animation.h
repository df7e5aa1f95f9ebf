// The timing every layer animation shares: duration, repetition, timing
// curve and a non-owning delegate. A layer runs a copy of what it is given,
// so one animation object can be set up and added again and again.
#pragma once

#include "Platform/Toolkit/AnimationInfo.h"
#include "Platform/Toolkit/Object.h"
#include "Platform/Toolkit/Ref.h"

namespace toolkit {

class AnimationDelegate;

enum class TimingFunction { Linear, EaseInEaseOut };

class Animation : public Object {
public:
    // Public unlike other objects: an animation is a template that layers
    // copy, so one on the stack is as good as a counted one.
    ~Animation() override = default;

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds < 0 ? 0 : seconds; }
    float repeatCount() const { return m_repeatCount; }
    void setRepeatCount(float count) { m_repeatCount = count; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool autoreverses) { m_autoreverses = autoreverses; }
    TimingFunction timingFunction() const { return m_timing; }
    void setTimingFunction(TimingFunction timing) { m_timing = timing; }
    AnimationDelegate* delegate() const { return m_delegate; }
    void setDelegate(AnimationDelegate* delegate) { m_delegate = delegate; }

    // From start to end, all repetitions and reversals included, in seconds.
    double activeDuration() const;
    // Seconds on the run loop's clock when a layer started running this copy.
    double startTime() const { return m_startTime; }

    virtual Ref<Animation> clone() const = 0;
    virtual AnimationInfo describe() const;

protected:
    // Copies duration, repetition, timing curve and delegate.
    void copyTimingFrom(const Animation& other);

private:
    friend class Layer;
    double m_duration = 0.25;
    float m_repeatCount = 1;
    bool m_autoreverses = false;
    TimingFunction m_timing = TimingFunction::Linear;
    AnimationDelegate* m_delegate = nullptr;
    double m_startTime = 0;
    // Set when the layer went away: pending callbacks are dropped, since the
    // delegate is usually the layer's own view.
    bool m_orphaned = false;
};

} // namespace toolkit

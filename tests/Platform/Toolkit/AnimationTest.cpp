/*
 * Checks when animations call their delegate back, on a run loop whose clock the tests move with
 * advanceBy. A delegate turns each callback into a string such as start@0 or stop@800, and the
 * tests compare the whole list, so order, time and count are checked at once. The cases run from a
 * single fade through removal, replacement under the same key and a destroyed view to the
 * transitions of whole views.
 */
#include "Platform/Toolkit/AnimationDelegate.h"
#include "Platform/Toolkit/BasicAnimation.h"
#include "Platform/Toolkit/Transition.h"
#include "Platform/Toolkit/View.h"
#include "Platform/Toolkit/ViewAnimation.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {
// The finished flag chooses the word: stop for an animation that ran its duration, cut for one
// removed or replaced early. Times are whole milliseconds since origin, the loop's time when the
// delegate was made.
class RecordingDelegate : public AnimationDelegate {
public:
    explicit RecordingDelegate(RunLoop& loop) : m_loop(loop) {}
    void animationDidStart(Animation&) override { events.push_back("start@" + stamp()); }
    void animationDidStop(Animation&, bool finished) override
    {
        events.push_back((finished ? "stop@" : "cut@") + stamp());
    }
    std::vector<std::string> events;

private:
    std::string stamp() const
    {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(m_loop.now() - origin).count());
    }
    RunLoop& m_loop;

public:
    // Must stay declared after m_loop: members are initialised in the order of their declaration,
    // and this one reads the loop.
    TimePoint origin = m_loop.now();
};
} // namespace

class AnimationTest : public ToolkitFixture {};

TEST_F(AnimationTest, FadeStartsNextTurnAndStopsAfterItsDuration)
{
    RecordingDelegate delegate(loop());
    auto view = makeRef<View>(Rect(0, 0, 10, 10));
    auto fade = makeRef<BasicAnimation>("opacity");
    fade->setDuration(0.8);
    fade->setFromValue(1);
    fade->setToValue(0);
    fade->setDelegate(&delegate);

    view->layer().addAnimation(*fade, "animateOpacity");
    view->setAlpha(0);
    EXPECT_TRUE(delegate.events.empty()) << "nothing is called back inside addAnimation";
    ASSERT_EQ(view->layer().animationInfos().size(), 1u);
    const AnimationInfo info = view->layer().animationInfos()[0];
    EXPECT_EQ(info.kind, "basic");
    EXPECT_EQ(info.keyPath, "opacity");
    EXPECT_EQ(info.duration, 0.8);
    EXPECT_EQ(info.startTime, toSeconds(delegate.origin));

    turn();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start@0"}));
    // One millisecond short of the 0.8 s nothing more may come; the next advance reaches 800
    // exactly.
    loop().advanceBy(799ms);
    EXPECT_EQ(delegate.events.size(), 1u);
    loop().advanceBy(1ms);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start@0", "stop@800"}));
    EXPECT_EQ(view->layer().animation("animateOpacity"), nullptr);
    EXPECT_EQ(view->alpha(), 0) << "the model took the final value at once";
}

TEST_F(AnimationTest, RemovedAnimationStopsUnfinishedAfterItsStart)
{
    RecordingDelegate delegate(loop());
    auto view = makeRef<View>();
    Transition push(TransitionType::Push, TransitionSubtype::FromLeft);
    push.setDuration(0.33);
    push.setTimingFunction(TimingFunction::EaseInEaseOut);
    push.setDelegate(&delegate);
    view->layer().addAnimation(push, "transitionViewAnimation");
    const AnimationInfo info = view->layer().animationInfos()[0];
    EXPECT_EQ(info.type, "push");
    EXPECT_EQ(info.subtype, "fromLeft");
    EXPECT_EQ(info.timing, "easeInEaseOut");

    // Removed before the loop has turned, so the start has not been reported yet; it still comes
    // first, then the cut, both at 0. No stop follows at 330 although the clock passes it.
    view->layer().removeAnimation("transitionViewAnimation");
    loop().advanceBy(1s);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start@0", "cut@0"}));
}

TEST_F(AnimationTest, SameKeyReplacesTheRunningAnimation)
{
    RecordingDelegate delegate(loop());
    auto view = makeRef<View>();
    Transition fade;
    fade.setDuration(1);
    fade.setDelegate(&delegate);
    view->layer().addAnimation(fade, "k");
    loop().advanceBy(500ms);
    // The first run would have ended at 1000 but is cut at 500; the second starts there and ends
    // at 500 + 1000 = 1500.
    view->layer().addAnimation(fade, "k");
    loop().advanceBy(2s);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start@0", "cut@500", "start@500", "stop@1500"}));
}

TEST_F(AnimationTest, DestroyedViewDropsItsPendingCallbacks)
{
    RecordingDelegate delegate(loop());
    {
        // The view goes out of scope before the loop turns, so the start and cut that a living
        // view would still deliver are dropped with it.
        auto view = makeRef<View>();
        Transition fade;
        fade.setDelegate(&delegate);
        view->layer().addAnimation(fade, "k");
        view->layer().removeAllAnimations();
    }
    loop().advanceBy(1s);
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(AnimationTest, ViewTransitionsRunForTheirDuration)
{
    struct Row {
        ViewTransitionStyle style;
        double duration;
        const char* type;
    };
    const Row rows[] = {{ViewTransitionStyle::FlipFromLeft, 0.8, "flipFromLeft"},
                        {ViewTransitionStyle::FlipFromRight, 0.8, "flipFromRight"},
                        {ViewTransitionStyle::CurlUp, 1.5, "curlUp"},
                        {ViewTransitionStyle::CurlDown, 1.5, "curlDown"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // A new delegate for each row takes a new origin, so every row counts from 0 although the
        // loop's clock runs on: the second row begins 800 ms after the first.
        RecordingDelegate delegate(loop());
        auto container = makeRef<View>(Rect(0, 64, 320, 347));
        ViewAnimation animation(row.style, *container);
        animation.setDuration(row.duration);
        animation.setDelegate(&delegate);
        animation.commit();
        ASSERT_NE(container->layer().animation(ViewAnimation::kKey), nullptr);
        EXPECT_EQ(container->layer().animationInfos()[0].type, row.type);
        loop().advanceBy(seconds(row.duration));
        const std::string stop = "stop@" + std::to_string(static_cast<int>(row.duration * 1000));
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"start@0", stop}));
    }
}

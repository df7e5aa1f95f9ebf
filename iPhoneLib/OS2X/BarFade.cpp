/*
 * Builds an opacity animation once and lets the caller reuse it, setting its end values anew
 * before each fade.
 */
#include "iPhoneLib/OS2X/BarFade.h"

namespace {

constexpr double FADE_DURATION = 0.8;
const char* const FADE_KEY = "animateOpacity";

} // namespace

toolkit::Ref<toolkit::BasicAnimation> makeBarFade(toolkit::AnimationDelegate& delegate)
{
    toolkit::Ref<toolkit::BasicAnimation> fade = toolkit::makeRef<toolkit::BasicAnimation>("opacity");
    fade->setDelegate(&delegate);
    fade->setDuration(FADE_DURATION);
    fade->setRepeatCount(1);
    fade->setAutoreverses(false);
    return fade;
}

void fadeBar(toolkit::View& view, toolkit::BasicAnimation& fade, float from, float to, bool animated)
{
    if (animated) {
        fade.setFromValue(from);
        fade.setToValue(to);
        view.layer().addAnimation(fade, FADE_KEY);
    } else {
        view.layer().removeAllAnimations();
    }
    // Set on both paths, so that the view itself holds the final alpha and does not depend on the
    // animation for it.
    view.setAlpha(to);
}

// The opacity fade the tab bar and the navigation bar share: 0.8 s, once,
// not reversed, run under the key "animateOpacity".
#ifndef IPHONELIB_OS2X_BARFADE_H
#define IPHONELIB_OS2X_BARFADE_H

#include "Platform/Toolkit/AnimationDelegate.h"
#include "Platform/Toolkit/BasicAnimation.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/View.h"

// A fade whose start and stop are reported to delegate.
toolkit::Ref<toolkit::BasicAnimation> makeBarFade(toolkit::AnimationDelegate& delegate);

// Takes the view to alpha `to`: through the fade from `from` when animated,
// otherwise at once, stopping whatever runs on its layer.
void fadeBar(toolkit::View& view, toolkit::BasicAnimation& fade, float from, float to, bool animated);

#endif

/*
 * Decides whether a touch could reach a view by running checks in a fixed order and returning the
 * first reason that applies. The checks go from the key window and hidden views, through the state
 * of the view and its superviews, to a modal dialog; the variant with a location adds a hit test
 * at the end.
 */
#include "Platform/Toolkit/Reachability.h"

#include "Platform/Toolkit/ButtonDialog.h"
#include "Platform/Toolkit/Control.h"
#include "Platform/Toolkit/Window.h"

namespace toolkit {

namespace {
bool onKeyWindow(const View& view)
{
    const Window* window = Window::keyWindow();
    return window && view.isDescendantOf(*window);
}
} // namespace

const char* describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return "reachable";
    case Refusal::NotOnKeyWindow:
        return "not on the key window";
    case Refusal::Hidden:
        return "hidden";
    case Refusal::Transparent:
        return "transparent";
    case Refusal::InteractionDisabled:
        return "user interaction disabled";
    case Refusal::Disabled:
        return "disabled";
    case Refusal::BehindDialog:
        return "behind the dialog shown";
    case Refusal::Covered:
        return "covered by another view";
    }
    return "refused";
}

Refusal whyUnreachable(const View& view)
{
    // isOnScreen() fails for two reasons, so the window is tested again to tell them apart.
    if (!isOnScreen(view))
        return onKeyWindow(view) ? Refusal::Hidden : Refusal::NotOnKeyWindow;
    // Starts at the view and climbs, so the nearest obstacle is the one reported. Each alpha is
    // tested alone, not multiplied: a view and its superview both at 0.05 pass the 0.01 limit.
    for (const View* ancestor = &view; ancestor; ancestor = ancestor->superview()) {
        if (ancestor->alpha() < View::kMinimumHittableAlpha)
            return Refusal::Transparent;
        if (!ancestor->isUserInteractionEnabled())
            return Refusal::InteractionDisabled;
    }
    if (const auto* control = dynamic_cast<const Control*>(&view); control && !control->isEnabled())
        return Refusal::Disabled;
    if (const ButtonDialog* dialog = ButtonDialog::modalDialog(); dialog && !view.isDescendantOf(*dialog))
        return Refusal::BehindDialog;
    return Refusal::None;
}

Refusal whyUnreachableAt(const View& view, Point location)
{
    if (Refusal refusal = whyUnreachable(view); refusal != Refusal::None)
        return refusal;
    // The key window is not null here, since whyUnreachable() returns None only for a view on it.
    const View* hit = Window::keyWindow()->hitTest(view.convertToWindow(location));
    return hit && hit->isDescendantOf(view) ? Refusal::None : Refusal::Covered;
}

bool isOnScreen(const View& view)
{
    if (!onKeyWindow(view))
        return false;
    for (const View* ancestor = &view; ancestor; ancestor = ancestor->superview()) {
        if (ancestor->isHidden())
            return false;
    }
    return true;
}

} // namespace toolkit

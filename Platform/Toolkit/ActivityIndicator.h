// A spinning wait indicator; hidden while stopped unless told otherwise.
#pragma once

#include "Platform/Toolkit/View.h"

namespace toolkit {

// inspect() reports these as plain integers, so renumbering them changes the reported property.
enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(Rect frame = {}, ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    const char* kindName() const override { return "ActivityIndicator"; }
    void inspect(PropertyList& properties) const override;

    ActivityIndicatorStyle style() const { return m_style; }
    bool isAnimating() const { return m_animating; }
    void startAnimating();
    void stopAnimating();
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    // Takes effect at once, not at the next stop: false reveals a stopped indicator, true hides
    // it. A running one stays visible either way.
    void setHidesWhenStopped(bool hides);

private:
    ActivityIndicatorStyle m_style;
    bool m_animating = false;
    // True while m_animating starts out false, so the constructor has to hide the view.
    bool m_hidesWhenStopped = true;
};

} // namespace toolkit

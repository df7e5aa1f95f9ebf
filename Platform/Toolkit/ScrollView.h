// A view whose content is larger than itself: the content offset is the
// bounds origin, so subviews move with the content as it scrolls.
#pragma once

#include "Platform/Toolkit/Animated.h"
#include "Platform/Toolkit/View.h"

namespace toolkit {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual void scrollViewDidScroll(ScrollView& view) { (void)view; }
    // The finger left the content; `willDecelerate` when it keeps moving.
    virtual void scrollViewDidEndDragging(ScrollView& view, bool willDecelerate)
    {
        (void)view;
        (void)willDecelerate;
    }
    virtual void scrollViewDidEndDecelerating(ScrollView& view) { (void)view; }

protected:
    ~ScrollViewDelegate() = default;
};

class ScrollView : public View {
public:
    using View::View;

    const char* kindName() const override { return "ScrollView"; }
    void inspect(PropertyList& properties) const override;

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, Animated animated = Animated::No);
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    // The largest offset that still shows content at the bottom right.
    Point maximumContentOffset() const;
    // Scrolls so `point` is at the top left, kept within the content.
    void scrollPointVisibleAtTopLeft(Point point);

    // Rubber banding past the content's edges while dragging.
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);

    ScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    // What a user's drag to `offset` does: the content comes to rest within
    // its edges and the delegate hears the scroll and the end of the drag.
    // False when scrolling is off.
    bool userScroll(Point offset);

protected:
    // The content offset changed; tiled content adds and drops its pieces here.
    virtual void contentOffsetChanged() {}
    Point clampedOffset(Point offset) const;

private:
    Size m_contentSize;
    bool m_bounces = true;
    bool m_scrollEnabled = true;
    ScrollViewDelegate* m_delegate = nullptr;
};

} // namespace toolkit

/*
 * Scrolling moves the bounds origin: setContentOffset rewrites the bounds, announces the property
 * and then calls the contentOffsetChanged hook, which therefore sees the new offset. That setter
 * takes an offset as given; scrollPointVisibleAtTopLeft and userScroll clamp theirs before they
 * pass it on.
 */
#include "Platform/Toolkit/ScrollView.h"

#include "Platform/Toolkit/PropertyList.h"

#include <algorithm>

namespace toolkit {

void ScrollView::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("contentOffset", contentOffset());
    properties.add("contentSize", m_contentSize);
    properties.add("bounces", m_bounces);
    properties.add("scrollEnabled", m_scrollEnabled);
}

void ScrollView::setContentOffset(Point offset, Animated animated)
{
    (void)animated;
    if (offset == contentOffset())
        return;
    setBounds({offset, bounds().size});
    propertyChanged("contentOffset");
    contentOffsetChanged();
}

void ScrollView::setContentSize(Size size)
{
    updateProperty(m_contentSize, size, "contentSize");
}

Point ScrollView::maximumContentOffset() const
{
    // Content smaller than the view gives 0, not a negative limit, since std::clamp needs an upper
    // bound no lower than its lower one. Content 500 high in a view 400 high gives 100.
    return {std::max(0.0f, m_contentSize.width - bounds().width()),
            std::max(0.0f, m_contentSize.height - bounds().height())};
}

Point ScrollView::clampedOffset(Point offset) const
{
    const Point maximum = maximumContentOffset();
    return {std::clamp(offset.x, 0.0f, maximum.x), std::clamp(offset.y, 0.0f, maximum.y)};
}

void ScrollView::scrollPointVisibleAtTopLeft(Point point)
{
    setContentOffset(clampedOffset(point));
}

void ScrollView::setBounces(bool bounces)
{
    updateProperty(m_bounces, bounces, "bounces");
}

void ScrollView::setScrollEnabled(bool enabled)
{
    updateProperty(m_scrollEnabled, enabled, "scrollEnabled");
}

bool ScrollView::userScroll(Point offset)
{
    if (!m_scrollEnabled)
        return false;
    // Holds the view until return, as a delegate call may drop the last other reference to it.
    Ref<ScrollView> keep(this);
    setContentOffset(clampedOffset(offset));
    if (m_delegate) {
        m_delegate->scrollViewDidScroll(*this);
        m_delegate->scrollViewDidEndDragging(*this, false);
    }
    return true;
}

} // namespace toolkit

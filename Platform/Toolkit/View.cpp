#include "Platform/Toolkit/View.h"

#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/GraphicsContext.h"
#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/RedrawQueue.h"
#include "Platform/Toolkit/Window.h"

#include <algorithm>
#include <limits>

namespace toolkit {

namespace {
// Shared by the views that draw nothing, and given to each new view, so displayList() has a list
// to refer to before the first drawing.
const auto kEmptyDisplayList = std::make_shared<const DisplayList>();
} // namespace

Point Touch::locationIn(const View& view) const
{
    return view.convertFromWindow(windowLocation);
}

void deliverTap(View& view, Point windowLocation)
{
    // A handler may take the view off the screen and let it go.
    Ref<View> keep(&view);
    const Touch touch{windowLocation, 1};
    view.touchBegan(touch);
    view.touchEnded(touch);
}

View::View(Rect frame)
    : m_frame(frame), m_bounds({0, 0}, frame.size), m_displayList(kEmptyDisplayList), m_layer(*this)
{
    ChangeTracker& tracker = ChangeTracker::shared();
    tracker.objectCreated(*this);
    // What the view is made with is set on it: views made alike differ in
    // nothing else.
    tracker.propertyChanged(*this, "frame");
    tracker.propertyChanged(*this, "bounds");
    setNeedsDisplay();
}

View::~View()
{
    // The queue must not keep an entry for a view that is going away.
    RedrawQueue::shared().remove(*this);
    // Subviews may live on through references held elsewhere, and would otherwise point to a
    // destroyed superview.
    for (Ref<View>& subview : m_subviews)
        subview->m_superview = nullptr;
    ChangeTracker::shared().objectDestroyed(*this);
}

void View::inspect(PropertyList& properties) const
{
    Object::inspect(properties);
    properties.add("frame", m_frame);
    properties.add("bounds", m_bounds);
    properties.add("superview", static_cast<std::int64_t>(m_superview ? m_superview->id() : 0));
    properties.addMade("subviews", [this] {
        std::vector<std::int64_t> subviewIds;
        subviewIds.reserve(m_subviews.size());
        for (const Ref<View>& subview : m_subviews)
            subviewIds.push_back(static_cast<std::int64_t>(subview->id()));
        return subviewIds;
    });
    properties.add("backgroundColor", m_backgroundColor);
    properties.add("alpha", m_alpha);
    properties.add("hidden", m_hidden);
    properties.add("userInteractionEnabled", m_userInteractionEnabled);
    properties.add("tag", m_tag);
    properties.add("accessibilityLabel", accessibilityLabel());
    properties.add("accessibilityHint", accessibilityHint());
    properties.add("accessibilityAnnounced", isAccessibilityAnnounced());
    properties.addMade("transform", [this] { return m_layer.transform(); });
    properties.addMade("animations", [this] { return m_layer.animationInfos(); });
    properties.add("displayList", m_displayList);
}

void View::propertyChanged(std::string_view name) const
{
    ChangeTracker::shared().propertyChanged(*this, name);
}

void View::setFrame(Rect frame)
{
    if (frame == m_frame)
        return;
    // Compared before m_frame is overwritten. A mere move neither redraws nor lays out, since the
    // content depends on the size alone.
    const bool resized = frame.size != m_frame.size;
    m_frame = frame;
    propertyChanged("frame");
    if (resized) {
        // Only the size follows the frame; the bounds origin, the scroll offset, stays.
        m_bounds.size = frame.size;
        propertyChanged("bounds");
        setNeedsDisplay();
        // Comes last, when frame and bounds agree again, because overrides read them.
        layoutSubviews();
    }
}

void View::setBounds(Rect bounds)
{
    if (bounds == m_bounds)
        return;
    const bool resized = bounds.size != m_bounds.size;
    m_bounds = bounds;
    propertyChanged("bounds");
    if (resized) {
        // The centre stays where it is, as the layer's position does.
        const Point center = m_frame.center();
        // A frame at (10, 10) sized 100 by 50 has its centre at (60, 35); bounds of 60 by 30 move
        // it to (30, 20). A changed origin alone leaves the frame as it is.
        m_frame = {{center.x - bounds.width() / 2, center.y - bounds.height() / 2}, bounds.size};
        propertyChanged("frame");
        setNeedsDisplay();
        layoutSubviews();
    }
}

void View::setCenter(Point center)
{
    setFrame({{center.x - m_frame.width() / 2, center.y - m_frame.height() / 2}, m_frame.size});
}

std::size_t View::indexOfSubview(const View& view) const
{
    // From the back: the views taken away are mostly the latest added (a
    // list's rows go last first), and a view is there at most once.
    auto it = std::find_if(m_subviews.rbegin(), m_subviews.rend(),
                           [&view](const Ref<View>& subview) { return subview.get() == &view; });
    // Turns the reverse position into a forward index: the last of 4 subviews gives 4 - 0 - 1 = 3.
    // The number of subviews means not found.
    return it == m_subviews.rend() ? m_subviews.size() : static_cast<std::size_t>(m_subviews.rend() - it - 1);
}

bool View::insertSubview(View& view, std::size_t index)
{
    // A loop in the tree would make the walks up the superviews endless and the references keep
    // each other alive.
    if (&view == this || isDescendantOf(view))
        return false;
    // Detaching drops the old superview's reference, which may be the last one.
    Ref<View> keep(&view);
    if (view.m_superview) {
        View& oldSuperview = *view.m_superview;
        const std::size_t oldIndex = oldSuperview.indexOfSubview(view);
        // Detaching shifts the later subviews down by one. Moving A in A, B, C, D to index 3
        // inserts at 2 and gives B, C, A, D, so A still lands just before the view that was at 3.
        if (&oldSuperview == this && oldIndex < index)
            --index;
        oldSuperview.detachSubview(oldIndex);
    }
    // An index past the end appends, so the view ends up in front.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), keep);
    view.m_superview = this;
    view.propertyChanged("superview");
    ChangeTracker::shared().subviewsChanged(*this);
    return true;
}

bool View::addSubview(View& view)
{
    return insertSubview(view, m_subviews.size());
}

bool View::insertSubviewAbove(View& view, const View& sibling)
{
    // When the sibling is not a subview here there is no place to be relative to, so the view goes
    // to the front; insertSubviewBelow() sends it to the back.
    if (sibling.m_superview != this)
        return addSubview(view);
    // A view given as its own sibling keeps its place, as insertSubview() takes the extra one off
    // again.
    return insertSubview(view, indexOfSubview(sibling) + 1);
}

bool View::insertSubviewBelow(View& view, const View& sibling)
{
    if (sibling.m_superview != this)
        return insertSubview(view, 0);
    return insertSubview(view, indexOfSubview(sibling));
}

void View::detachSubview(std::size_t index)
{
    // The local reference keeps the subview alive until its change has been reported. The index
    // has to be that of an existing subview.
    Ref<View> subview = std::move(m_subviews[index]);
    m_subviews.erase(m_subviews.begin() + static_cast<std::ptrdiff_t>(index));
    subview->m_superview = nullptr;
    subview->propertyChanged("superview");
    ChangeTracker::shared().subviewsChanged(*this);
}

void View::removeFromSuperview()
{
    if (m_superview)
        m_superview->detachSubview(m_superview->indexOfSubview(*this)); // may destroy this view
}

void View::bringSubviewToFront(View& view)
{
    // Without this test insertSubview() would take the view away from another superview.
    if (view.m_superview == this)
        insertSubview(view, m_subviews.size());
}

void View::sendSubviewToBack(View& view)
{
    if (view.m_superview == this)
        insertSubview(view, 0);
}

bool View::isDescendantOf(const View& ancestor) const
{
    // Starts at the view itself, so a view counts as its own descendant.
    for (const View* view = this; view; view = view->m_superview)
        if (view == &ancestor)
            return true;
    return false;
}

Window* View::window() const
{
    const View* top = this;
    while (top->m_superview)
        top = top->m_superview;
    // Gives nullptr when the topmost view is not a Window, as for a tree that has not been put on
    // one.
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

Point View::toSuperview(Point point) const
{
    const AffineTransform transform = m_layer.transform();
    // Without a transform the offsets alone, so that edges stay exact.
    if (transform.isIdentity())
        return {point.x + m_frame.x() - m_bounds.x(), point.y + m_frame.y() - m_bounds.y()};
    // The transform works about the centre: take the point relative to the bounds centre,
    // transform it, then place it around the frame's centre. At scale 2, with frame and bounds at
    // the origin sized 100 by 100, (75, 50) becomes (25, 0), then (50, 0), and ends at (100, 50).
    const Point centre{point.x - m_bounds.x() - m_bounds.width() / 2, point.y - m_bounds.y() - m_bounds.height() / 2};
    const Point turned = transform.apply(centre);
    const Point position = m_frame.center();
    return {position.x + turned.x, position.y + turned.y};
}

Point View::fromSuperview(Point point) const
{
    const AffineTransform transform = m_layer.transform();
    if (transform.isIdentity())
        return {point.x - m_frame.x() + m_bounds.x(), point.y - m_frame.y() + m_bounds.y()};
    const auto inverse = transform.inverted();
    if (!inverse)
        return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    const Point position = m_frame.center();
    // Undoes toSuperview() in reverse order; the two have to be changed together, or touches would
    // miss what is drawn.
    const Point centre = inverse->apply({point.x - position.x, point.y - position.y});
    return {centre.x + m_bounds.x() + m_bounds.width() / 2, centre.y + m_bounds.y() + m_bounds.height() / 2};
}

Point View::convertToWindow(Point point) const
{
    // Stops at the topmost view without applying its frame, so the result is in that view's own
    // coordinates.
    for (const View* view = this; view->m_superview; view = view->m_superview)
        point = view->toSuperview(point);
    return point;
}

Point View::convertFromWindow(Point point) const
{
    // Collected upwards but applied from the top down, because each step needs its point in the
    // superview's coordinates.
    std::vector<const View*> chain;
    for (const View* view = this; view->m_superview; view = view->m_superview)
        chain.push_back(view);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->fromSuperview(point);
    return point;
}

void View::setBackgroundColor(Color color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    // No redraw is queued: the colour is a property of its own, not part of the recorded display
    // list.
    propertyChanged("backgroundColor");
}

void View::setAlpha(float alpha)
{
    // Clamped before the comparison, so setting 1.5 on an opaque view reports no change.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    propertyChanged("alpha");
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    propertyChanged("hidden");
}

void View::setTag(int tag)
{
    if (tag == m_tag)
        return;
    m_tag = tag;
    propertyChanged("tag");
}

namespace {
const std::string kNoText;
}  // namespace

const std::string& View::accessibilityLabel() const
{
    return m_accessibility ? m_accessibility->label : kNoText;
}

const std::string& View::accessibilityHint() const
{
    return m_accessibility ? m_accessibility->hint : kNoText;
}

void View::setAccessibilityLabel(std::string label)
{
    setAccessibilityText(&AccessibilityTexts::label, std::move(label), "accessibilityLabel");
}

void View::setAccessibilityHint(std::string hint)
{
    setAccessibilityText(&AccessibilityTexts::hint, std::move(hint), "accessibilityHint");
}

bool View::isAccessibilityAnnounced() const
{
    return m_accessibility && m_accessibility->announced;
}

void View::setAccessibilityAnnounced(bool announced)
{
    if (!m_accessibility) {
        if (!announced)
            return;
        m_accessibility = std::make_unique<AccessibilityTexts>();
    }
    updateProperty(m_accessibility->announced, announced, "accessibilityAnnounced");
}

void View::setAccessibilityText(std::string AccessibilityTexts::*member, std::string text, std::string_view name)
{
    if (!m_accessibility) {
        if (text.empty())
            return;
        m_accessibility = std::make_unique<AccessibilityTexts>();
    }
    updateProperty((*m_accessibility).*member, std::move(text), name);
}

void View::setUserInteractionEnabled(bool enabled)
{
    if (enabled == m_userInteractionEnabled)
        return;
    m_userInteractionEnabled = enabled;
    propertyChanged("userInteractionEnabled");
}

bool View::isHittable() const
{
    return !m_hidden && m_userInteractionEnabled && m_alpha >= kMinimumHittableAlpha;
}

View* View::hitTest(Point point)
{
    // A refusal here cuts off the whole subtree. The test uses bounds, not frame, as the point is
    // in the view's own coordinates.
    if (!isHittable() || !Rect(m_bounds.origin, m_bounds.size).contains(point))
        return nullptr;
    // The last subview is in front, so it is asked first.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View& subview = **it;
        if (View* hit = subview.hitTest(subview.fromSuperview(point)))
            return hit;
    }
    return this;
}

void View::touchBegan(const Touch& touch)
{
    // The touch holds a window location, so it goes up unchanged, and ends at the view without a
    // superview.
    if (m_superview)
        m_superview->touchBegan(touch);
}

void View::touchMoved(const Touch& touch)
{
    if (m_superview)
        m_superview->touchMoved(touch);
}

void View::touchEnded(const Touch& touch)
{
    if (m_superview)
        m_superview->touchEnded(touch);
}

void View::touchCancelled(const Touch& touch)
{
    if (m_superview)
        m_superview->touchCancelled(touch);
}

void View::setNeedsDisplay()
{
    setNeedsDisplayInRect(m_bounds);
}

void View::setNeedsDisplayInRect(Rect rect)
{
    RedrawQueue::shared().add(*this, rect);
}

void View::displayIfNeeded()
{
    if (!needsDisplay())
        return;
    // Taken off the queue before drawing, so that a request made inside draw() counts as a new
    // one.
    const Rect dirtyRect = RedrawQueue::shared().remove(*this);
    // Recorded on the stack first: most views draw nothing, and those need
    // no list of their own.
    DisplayList list;
    {
        GraphicsContext context(list);
        // The block ends the scope and the context before the list they record into is read and
        // moved.
        GraphicsContext::Scope current(context);
        draw(context, dirtyRect);
    }
    // Empty before and after is no change, so nothing is reported.
    if (list.empty() && m_displayList->empty())
        return;
    // The old list is replaced, never edited, so whoever still shares it keeps it intact. A view
    // that stops drawing goes back to the shared empty list.
    m_displayList = list.empty() ? kEmptyDisplayList : std::make_shared<const DisplayList>(std::move(list));
    propertyChanged("displayList");
}

void View::draw(GraphicsContext& context, Rect rect)
{
    (void)context;
    (void)rect;
}

} // namespace toolkit

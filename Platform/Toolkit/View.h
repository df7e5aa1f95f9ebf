// A rectangle of the screen in a tree of views: frame and bounds, ordered
// subviews (a superview retains its subviews), background colour, alpha,
// visibility, touch handling, a layer with position, transform and
// animations, and drawing on request into a recorded display list.
#pragma once

#include "Platform/Toolkit/Color.h"
#include "Platform/Toolkit/DisplayList.h"
#include "Platform/Toolkit/Geometry.h"
#include "Platform/Toolkit/Layer.h"
#include "Platform/Toolkit/Object.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/Touch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

class GraphicsContext;
class Window;

class View : public Object {
public:
    explicit View(Rect frame = {});

    const char* kindName() const override { return "View"; }
    void inspect(PropertyList& properties) const override;
    const View* asView() const override { return this; }

    // Geometry: the frame is in the superview's coordinates; the bounds
    // origin is where this view's own coordinates start (a scroll offset).
    Rect frame() const { return m_frame; }
    void setFrame(Rect frame);
    Rect bounds() const { return m_bounds; }
    void setBounds(Rect bounds);
    Point center() const { return m_frame.center(); }
    void setCenter(Point center);

    // The tree. Adding a view that has a superview moves it; adding a view
    // to itself or to one of its own descendants is refused (returns false).
    View* superview() const { return m_superview; }
    const std::vector<Ref<View>>& subviews() const { return m_subviews; }
    bool addSubview(View& view);
    bool insertSubview(View& view, std::size_t index);
    bool insertSubviewAbove(View& view, const View& sibling);
    bool insertSubviewBelow(View& view, const View& sibling);
    // Detaches from the superview, which drops its reference: the view goes
    // away unless someone else holds one.
    void removeFromSuperview();
    void bringSubviewToFront(View& view);
    void sendSubviewToBack(View& view);
    bool isDescendantOf(const View& ancestor) const;
    // The window at the top of this view's tree, or nullptr.
    Window* window() const;

    // Between this view's coordinates and its window's, through every
    // frame, scroll offset and layer transform on the way. A point in a view
    // flattened by its transform has no place: it comes back as NaN, which
    // no rectangle contains.
    Point convertToWindow(Point point) const;
    Point convertFromWindow(Point point) const;

    // Appearance. The background starts clear.
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color);
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    int tag() const { return m_tag; }
    void setTag(int tag);

    // What assistive technology is told of the view: its name, where its
    // content does not say what it is ("Processes" for a list of them), and
    // a hint of its state ("on the white list: cannot be ended"). Both
    // start empty.
    const std::string& accessibilityLabel() const;
    void setAccessibilityLabel(std::string label);
    const std::string& accessibilityHint() const;
    void setAccessibilityHint(std::string hint);
    // Whether assistive technology reads the view out as soon as it shows,
    // wherever the user is: for a view that says what the program is
    // doing meanwhile. Starts false.
    bool isAccessibilityAnnounced() const;
    void setAccessibilityAnnounced(bool announced);

    Layer& layer() { return m_layer; }
    const Layer& layer() const { return m_layer; }

    // Touches. Refused by a hidden, transparent or non-interactive view and
    // by everything inside it.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    // Whether the view itself could take a touch: shown, interactive and not
    // nearly transparent (as on the handheld, below this alpha touches pass
    // through). Says nothing of its superviews.
    static constexpr float kMinimumHittableAlpha = 0.01f;
    bool isHittable() const;
    // The deepest view that takes a touch at `point` (own coordinates).
    // Views take touches only within their bounds, so whatever lies outside
    // its superview cannot be touched.
    virtual View* hitTest(Point point);
    // Each handler passes the touch on to the superview unless overridden,
    // so a container sees the touches its plain children do not take.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);

    // Drawing. A redraw request is served once at the end of the turn:
    // draw() runs with the current graphics context recording into a new
    // display list, which then replaces the view's previous one.
    void setNeedsDisplay();
    // Redraws only `rect` (own coordinates); several requests in a turn
    // draw their union.
    void setNeedsDisplayInRect(Rect rect);
    bool needsDisplay() const { return m_redrawSlot != kNoRedrawSlot; }
    void displayIfNeeded();
    const DisplayList& displayList() const { return *m_displayList; }

protected:
    ~View() override;
    // The view's size changed; lay the subviews out again. Does nothing here.
    virtual void layoutSubviews() {}
    // Draws the view's content into `rect` (own coordinates). Draws nothing here.
    virtual void draw(GraphicsContext& context, Rect rect);
    // Marks a property as changed for the display.
    void propertyChanged(std::string_view name) const;
    // Stores `value` and marks `name` changed when it differs; says whether it did.
    template <class T, class U>
    bool updateProperty(T& member, U&& value, std::string_view name)
    {
        if (member == value)
            return false;
        member = std::forward<U>(value);
        propertyChanged(name);
        return true;
    }

private:
    friend class RedrawQueue;
    friend class Layer;
    void detachSubview(std::size_t index);
    std::size_t indexOfSubview(const View& view) const;
    // Between own and superview coordinates. The layer's transform turns the
    // view about its centre, as the display draws it.
    Point toSuperview(Point point) const;
    Point fromSuperview(Point point) const;

    // Where the view waits in the redraw queue, which also holds the area
    // to redraw; none while it needs no drawing.
    static constexpr std::uint32_t kNoRedrawSlot = static_cast<std::uint32_t>(-1);

    Rect m_frame;
    Rect m_bounds;
    View* m_superview = nullptr;
    std::vector<Ref<View>> m_subviews;
    Color m_backgroundColor = Color::clear();
    float m_alpha = 1;
    int m_tag = 0;
    std::uint32_t m_redrawSlot = kNoRedrawSlot;
    bool m_hidden = false;
    bool m_userInteractionEnabled = true;
    std::shared_ptr<const DisplayList> m_displayList;
    // Few views carry these; the others keep one empty pointer.
    struct AccessibilityTexts {
        std::string label;
        std::string hint;
        bool announced = false;
    };
    std::unique_ptr<AccessibilityTexts> m_accessibility;
    void setAccessibilityText(std::string AccessibilityTexts::*member, std::string text, std::string_view name);
    Layer m_layer;
};

} // namespace toolkit

// A segmented control in the view tree. Picking a segment posts
// "SegmentSelected" to the wrapper's parent with the segment's title and
// index.
#ifndef IPHONELIB_OS2X_SEGMENTBUTTON_H
#define IPHONELIB_OS2X_SEGMENTBUTTON_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/Color.h"
#include "Platform/Toolkit/SegmentedControl.h"

#include <optional>
#include <string>
#include <vector>

class CSegmentButton;

// The native segmented control, its own value-changed target.
class PSegmentButton : public toolkit::SegmentedControl, public toolkit::ControlTarget, public PPeer
{
public:
    using toolkit::SegmentedControl::SegmentedControl;

    // The owning wrapper; null once it is gone, after which nothing is posted.
    void setSegmentButton(CSegmentButton* button) { pSegmentButton = button; }
    void setView(CView* view) override;

    void controlEvent(toolkit::Control& sender, toolkit::ControlEvent event) override;
    // The user picked a segment.
    void segmentSelected();

private:
    CSegmentButton* pSegmentButton = nullptr;
};

class CSegmentButton : public CView
{
public:
    CSegmentButton() = default;

    // One segment per title (empty titles make blank segments), placed at
    // rect, nothing selected, attached to parent when given. The style is
    // not applied here. Returns true.
    bool create(const TRECT& rect, std::vector<StringData> titles, CView* parent);

    void setSegmentButtonStyle(toolkit::SegmentedControlStyle style);
    // -1 selects none.
    void setSelectedSegmentIndex(int index);
    void setTintColor(float r, float g, float b, float a);
    // An index the control does not have is logged and changes nothing.
    void setWidthForSegmentIndex(int index, float width);
    // The segment's title; empty (and logged) for an index it does not have.
    StringData getTitleFromSegmentIndex(int index);

    PSegmentButton* getSegmentView() const { return m_pSegmentView; }

private:
    // True when the control exists and has that segment; logs otherwise.
    bool hasSegment(int index) const;

    // The peer; the view's native view, which holds the one reference.
    PSegmentButton* m_pSegmentView = nullptr;
    toolkit::SegmentedControlStyle m_nSegmentStyle = toolkit::SegmentedControlStyle::Bar;
    std::optional<toolkit::Color> m_pSegmentTint;
    int m_nSelectedIndex = -1;
};

#endif

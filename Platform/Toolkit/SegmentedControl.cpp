/*
 * Keeps a row of titled segments, built once by the constructor; later only their widths change,
 * so an index keeps its meaning for the control's life. The selection is one index beside them,
 * held either in range or at kNoSegment. A tap goes through the same setter as code does, then
 * sends the action.
 */
#include "Platform/Toolkit/SegmentedControl.h"

#include "Platform/Toolkit/PropertyList.h"

#include <algorithm>

namespace toolkit {

namespace {
// Fitted sizes: a segment is as wide as its title needs, at least this.
constexpr float kMinimumSegmentWidth = 40;
constexpr float kPointsPerCharacter = 9;
constexpr float kFittedHeight = 44;
} // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> titles, Rect frame) : Control(frame)
{
    for (std::string& title : titles)
        m_segments.push_back({std::move(title), 0});
}

void SegmentedControl::inspect(PropertyList& properties) const
{
    Control::inspect(properties);
    std::vector<std::string> titles;
    std::vector<double> widths;
    for (const Segment& segment : m_segments) {
        titles.push_back(segment.title);
        widths.push_back(segment.width);
    }
    properties.add("segmentTitles", std::move(titles));
    properties.add("segmentWidths", std::move(widths));
    properties.add("selectedSegmentIndex", m_selected);
    properties.add("controlStyle", static_cast<int>(m_style));
    properties.add("tintColor", m_tint ? PropertyValue(*m_tint) : PropertyValue());
}

std::optional<std::string> SegmentedControl::titleForSegment(int index) const
{
    if (!isSegment(index))
        return std::nullopt;
    return m_segments[static_cast<std::size_t>(index)].title;
}

bool SegmentedControl::setWidthForSegment(int index, float width)
{
    // A width of 0 is accepted and returns the segment to automatic sizing.
    if (!isSegment(index) || width < 0)
        return false;
    m_segments[static_cast<std::size_t>(index)].width = width;
    propertyChanged("segmentWidths");
    return true;
}

std::optional<float> SegmentedControl::widthForSegment(int index) const
{
    if (!isSegment(index))
        return std::nullopt;
    return m_segments[static_cast<std::size_t>(index)].width;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // With three segments, index 3 is stored as -1, so readers of m_selected never meet a stale
    // index.
    updateProperty(m_selected, isSegment(index) ? index : kNoSegment, "selectedSegmentIndex");
}

void SegmentedControl::setControlStyle(SegmentedControlStyle style)
{
    updateProperty(m_style, style, "controlStyle");
}

void SegmentedControl::setTintColor(std::optional<Color> tint)
{
    updateProperty(m_tint, tint, "tintColor");
}

void SegmentedControl::sizeToFit()
{
    float width = 0;
    // A fixed width counts as it is, even below the minimum. Titles "One" and "Favorites" with
    // automatic widths give max(40, 27) + max(40, 81) = 121. The title's size is in bytes, so a
    // character outside ASCII counts more than once.
    for (const Segment& segment : m_segments)
        width += segment.width > 0
                     ? segment.width
                     : std::max(kMinimumSegmentWidth, kPointsPerCharacter * static_cast<float>(segment.title.size()));
    setFrame({frame().origin, {width, kFittedHeight}});
}

bool SegmentedControl::userSelectSegment(int index)
{
    if (!isSegment(index) || !isEnabled())
        return false;
    Ref<SegmentedControl> keep(this);
    // The index is set before the action goes out, so a handler reads the new selection. Tapping
    // the segment already selected sends ValueChanged again.
    setSelectedSegmentIndex(index);
    sendActions(ControlEvent::ValueChanged);
    return true;
}

} // namespace toolkit

// A row of segments with titles and optional fixed widths, at most one of
// them selected (-1 for none). Picking a segment sends ValueChanged;
// selecting from code sends nothing.
#pragma once

#include "Platform/Toolkit/Control.h"

#include <optional>
#include <string>
#include <vector>

namespace toolkit {

enum class SegmentedControlStyle { Plain = 0, Bordered = 1, Bar = 2 };

class SegmentedControl : public Control {
public:
    explicit SegmentedControl(std::vector<std::string> titles, Rect frame = {});

    const char* kindName() const override { return "SegmentedControl"; }
    void inspect(PropertyList& properties) const override;

    static constexpr int kNoSegment = -1;

    std::size_t numberOfSegments() const { return m_segments.size(); }
    // The title, or nullopt for a segment that does not exist.
    std::optional<std::string> titleForSegment(int index) const;
    // 0 means an automatic width. False for a segment that does not exist.
    bool setWidthForSegment(int index, float width);
    std::optional<float> widthForSegment(int index) const;

    int selectedSegmentIndex() const { return m_selected; }
    // -1, or any index out of range, selects none.
    void setSelectedSegmentIndex(int index);

    SegmentedControlStyle controlStyle() const { return m_style; }
    void setControlStyle(SegmentedControlStyle style);
    std::optional<Color> tintColor() const { return m_tint; }
    void setTintColor(std::optional<Color> tint);

    // Shrinks or grows the frame to fit the segments, keeping its origin.
    void sizeToFit();

    // What a tap on segment `index` does; false for one that does not exist.
    bool userSelectSegment(int index);

private:
    struct Segment {
        std::string title;
        float width = 0;
    };
    bool isSegment(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_segments.size(); }

    std::vector<Segment> m_segments;
    int m_selected = kNoSegment;
    SegmentedControlStyle m_style = SegmentedControlStyle::Plain;
    std::optional<Color> m_tint;
};

} // namespace toolkit

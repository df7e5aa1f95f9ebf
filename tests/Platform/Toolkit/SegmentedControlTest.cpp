/*
 * Checks that a segment picked through TestDriver is reported to the control's target while a
 * selection set by code stays silent, and that an index outside the segments is refused without
 * effect. The recorder asks the sender for its selection during the event, so the new index has to
 * be in place before the target is told.
 */
#include "Platform/Toolkit/SegmentedControl.h"
#include "Platform/Toolkit/Testing/TestDriver.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toolkit;

class SegmentedControlTest : public ToolkitFixture {
protected:
    struct Recorder : ControlTarget {
        void controlEvent(Control& sender, ControlEvent) override
        {
            // The cast holds because the recorder is added to segmented controls only.
            picked.push_back(static_cast<SegmentedControl&>(sender).selectedSegmentIndex());
        }
        std::vector<int> picked;
    } recorder;
};

TEST_F(SegmentedControlTest, PickingSendsValueChangedWithTheNewIndex)
{
    auto control = makeRef<SegmentedControl>(std::vector<std::string>{"A", "", "B"});
    control->addTarget(&recorder, ControlEvent::ValueChanged);
    EXPECT_EQ(control->numberOfSegments(), 3u);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_EQ(control->titleForSegment(1), "");

    control->setSelectedSegmentIndex(0);
    EXPECT_TRUE(recorder.picked.empty());
    EXPECT_TRUE(TestDriver::pickSegment(*control, 2));
    EXPECT_EQ(recorder.picked, (std::vector<int>{2}));
    EXPECT_EQ(control->titleForSegment(2), "B");
}

TEST_F(SegmentedControlTest, SegmentsOutOfRangeChangeNothing)
{
    auto control = makeRef<SegmentedControl>(std::vector<std::string>{"A", "B", "C"});
    for (int index : {3, -1, 100}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(control->setWidthForSegment(index, 10));
        EXPECT_EQ(control->titleForSegment(index), std::nullopt);
        EXPECT_FALSE(TestDriver::pickSegment(*control, index));
    }
    // An index past the end is not clamped to the last segment: 7 leaves the control with no
    // selection.
    control->setSelectedSegmentIndex(7);
    EXPECT_EQ(control->selectedSegmentIndex(), -1);
    EXPECT_TRUE(control->setWidthForSegment(1, 80));
    EXPECT_EQ(control->widthForSegment(1), 80);
}

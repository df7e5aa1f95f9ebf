/*
 * Exercises the segmented button wrapper: building segments from titles, reporting the user's
 * picks to the parent, and rejecting bad indexes. Picks go through the test driver and post a
 * command, while a selection made through the wrapper changes the native control silently.
 */
#include "iPhoneLib/OS2X/SegmentButton.h"

#include "LogCapture.h"
#include "ViewTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using toolkit::TestDriver;

class CSegmentButtonTest : public ViewTest
{
protected:
    CSegmentButtonTest()
    {
        parent.create({0, 0, 320, 480}, nullptr);
        // Three titles, the middle one empty, give valid indexes 0 to 2 and let the tests tell a
        // blank segment from a missing one.
        segments.create({10, 50, 310, 80}, {"A", "", "B"}, &parent);
    }

    toolkit::SegmentedControl& native() { return *segments.getSegmentView(); }

    RecordingView parent;
    CSegmentButton segments;
};

TEST_F(CSegmentButtonTest, BuildsOneSegmentPerTitleWithNoneSelected)
{
    ASSERT_EQ(native().numberOfSegments(), 3u);
    EXPECT_EQ(native().titleForSegment(1), "") << "an empty title makes a blank segment";
    EXPECT_EQ(native().selectedSegmentIndex(), -1);
    EXPECT_EQ(native().frame(), toolkit::Rect(10, 50, 300, 30)) << "the rectangle wins over the fitted size";
    EXPECT_EQ(native().backgroundColor(), toolkit::Color::clear());
    EXPECT_EQ(native().retainCount(), 2) << "one reference for the wrapper, one for the superview";

    segments.setSelectedSegmentIndex(0);
    segments.setSegmentButtonStyle(toolkit::SegmentedControlStyle::Bordered);
    EXPECT_EQ(native().selectedSegmentIndex(), 0);
    EXPECT_EQ(native().controlStyle(), toolkit::SegmentedControlStyle::Bordered);
    EXPECT_TRUE(parent.commands.empty()) << "selecting from code posts nothing";
}

TEST_F(CSegmentButtonTest, PickingASegmentPostsItsTitleAndIndex)
{
    ASSERT_TRUE(TestDriver::pickSegment(native(), 2));
    ASSERT_TRUE(TestDriver::pickSegment(native(), 1));

    const unsigned word = static_cast<unsigned>(native().id());
    // The segment index comes first and the control's id second. A blank segment still posts its
    // empty title, so the index is what identifies it.
    const std::vector<ReceivedCommand> expected = {{"SegmentSelected", {"B"}, 2, word},
                                                   {"SegmentSelected", {""}, 1, word}};
    EXPECT_EQ(parent.commands, expected);
}

TEST_F(CSegmentButtonTest, IndexesOutsideTheSegmentsAreLoggedAndIgnored)
{
    LogCapture log;
    struct Case {
        int index;
        bool valid;
    };
    // The rows take the values on both sides of each limit: -1 and 0 at the lower end, 2 and 3 at
    // the upper end.
    for (const Case& row : {Case{-1, false}, Case{3, false}, Case{0, true}, Case{2, true}}) {
        SCOPED_TRACE(row.index);
        // Without clearing, the message logged for -1 would still be found when the valid rows are
        // checked.
        LogCapture::clear();
        segments.setWidthForSegmentIndex(row.index, 10);
        const StringData title = segments.getTitleFromSegmentIndex(row.index);
        EXPECT_EQ(LogCapture::logged("nIndex big than number of segments"), !row.valid);
        if (!row.valid) {
            EXPECT_TRUE(title.isEmpty());
        }
    }
    EXPECT_EQ(native().widthForSegment(0), 10.0f);
    // Index 1 is in none of the rows, so its width stays 0 and shows that the rejected calls did
    // not spill onto another segment.
    EXPECT_EQ(native().widthForSegment(1), 0.0f);
    EXPECT_EQ(segments.getTitleFromSegmentIndex(2), "B");

    // This wrapper was never created and has no segments, so even index 0 must be harmless and
    // give an empty title.
    CSegmentButton unbuilt;
    unbuilt.setWidthForSegmentIndex(0, 10);
    EXPECT_TRUE(unbuilt.getTitleFromSegmentIndex(0).isEmpty());
}

} // namespace

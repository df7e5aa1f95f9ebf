/*
 * Checks that a label wraps a native toolkit label and keeps no separate view: text, font, colours
 * and alignment are read back from the native object after going in through the wrapper. The
 * pictures and skins come from the shared control fixture.
 */
#include "iPhoneLib/OS2X/LabelView.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

namespace {

using CLabelViewTest = ControlTest;

TEST_F(CLabelViewTest, NewLabelIsTwelvePointTimesLeftAlignedOnAsManyLinesAsFit)
{
    CView page;
    page.create({0, 0, 320, 460}, nullptr);
    // Taken from a fresh toolkit label, so the test holds whatever the toolkit's default
    // background is.
    const toolkit::Color toolkitBackground = toolkit::makeRef<toolkit::Label>()->backgroundColor();
    CLabelView label;
    EXPECT_TRUE(label.create({30, 10, 290, 40}, &page));
    label.setText("Free 12.5MB");

    const toolkit::Label& native = *label.getLabel();
    EXPECT_EQ(label.getView(), &native);
    EXPECT_EQ(native.superview(), page.getView());
    EXPECT_EQ(label.getParent(), &page);
    // The rectangle given to create holds edges, not a size: 290 - 30 = 260 wide and 40 - 10 = 30
    // high.
    EXPECT_EQ(native.frame(), toolkit::Rect(30, 10, 260, 30));
    EXPECT_EQ(native.text(), "Free 12.5MB");
    EXPECT_EQ(native.font(), toolkit::Font::named("Times New Roman", 12));
    EXPECT_EQ(native.textAlignment(), toolkit::TextAlignment::Left);
    // Zero means no limit on the number of lines.
    EXPECT_EQ(native.numberOfLines(), 0);
    EXPECT_EQ(native.backgroundColor(), toolkitBackground) << "not the plain view's black";
}

TEST_F(CLabelViewTest, SettersGoStraightIntoTheLabel)
{
    CLabelView label;
    label.create({0, 0, 100, 20}, nullptr);
    label.setFontSize(16);
    label.setTextColor(1, 1, 1, 1);
    label.setTextAlignment(1);
    label.SetBackColor(0, 0, 0, 0);

    const toolkit::Label& native = *label.getLabel();
    EXPECT_EQ(native.font(), toolkit::Font::named("Times New Roman", 16));
    EXPECT_EQ(label.getFontSize(), 16);
    EXPECT_EQ(native.textColor(), toolkit::Color::rgba(1, 1, 1, 1));
    EXPECT_EQ(native.textAlignment(), toolkit::TextAlignment::Center);
    EXPECT_EQ(native.backgroundColor(), toolkit::Color::clear());

    label.setTextAlignment(2);
    EXPECT_EQ(native.textAlignment(), toolkit::TextAlignment::Right);
}

} // namespace

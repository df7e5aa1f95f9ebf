#include "Classes/RotateView.h"

#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Testing/TestClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

class RotateViewTest : public testing::Test
{
protected:
    // The needle's place on the memory page: centre (158.5, 102.5).
    RotateViewTest()
    {
        m_loop.makeMain();
        m_needle.create({152, 50, 165, 155}, &m_page);
    }

    toolkit::Point centre() const { return m_needle.getView()->layer().position(); }

    toolkit::RunLoop m_loop{std::make_unique<toolkit::TestClock>()};
    CView m_page;
    RotateView m_needle;
};

TEST_F(RotateViewTest, RemembersItsCentreTruncated)
{
    EXPECT_EQ(m_needle.getOrgX(), 158);
    EXPECT_EQ(m_needle.getOrgY(), 102);
}

TEST_F(RotateViewTest, QuarterTurnMovesTheCentreBesideThePivot)
{
    m_needle.RotateImage(52, 90);
    EXPECT_FLOAT_EQ(centre().x, 210);
    EXPECT_FLOAT_EQ(centre().y, 154);
    const toolkit::AffineTransform turn = m_needle.getView()->layer().transform();
    // Clockwise on a y-down screen: the picture's up (0, -1) now points right.
    const toolkit::Point up = turn.apply({0, -1});
    EXPECT_NEAR(up.x, 1, 1e-6);
    EXPECT_NEAR(up.y, 0, 1e-6);
}

TEST_F(RotateViewTest, TurnsRigidlyAboutThePivot)
{
    for (const float degrees : {-75.0f, -30.0f, 0.0f, 47.4609375f, 75.0f}) {
        SCOPED_TRACE(degrees);
        m_needle.RotateImage(52, degrees);
        // The needle's foot, 52 points below the centre in the picture, stays
        // on the pivot (158, 154) whatever the angle.
        const toolkit::Point offset = m_needle.getView()->layer().transform().apply({0, 52});
        EXPECT_NEAR(centre().x + offset.x, 158, 1e-3);
        EXPECT_NEAR(centre().y + offset.y, 154, 1e-3);
    }
    m_needle.RotateImage(52, 0);
    EXPECT_TRUE(m_needle.getView()->layer().transform().isIdentity());
    EXPECT_FLOAT_EQ(centre().x, 158);
    EXPECT_FLOAT_EQ(centre().y, 102);
}

} // namespace

#include "iPhoneLib/OS2X/ProgressHUD.h"

#include "ControlTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace toolkit::draw;
using toolkit::Point;

class CProgressHUDTest : public ControlTest
{
protected:
    CProgressHUDTest() { m_page.create({0, 0, 320, 460}, nullptr); }

    CView m_page;
};

TEST_F(CProgressHUDTest, DetachedOverlayShowsOnlyWhileWaiting)
{
    CProgressHUD hud;
    hud.create({70, 140, 250, 280}, &m_page, false);
    toolkit::View& native = *hud.getView();
    EXPECT_EQ(native.superview(), nullptr);
    // The wrapper knows its parent even while the native view has no superview, and that parent is
    // where a later start attaches it.
    EXPECT_EQ(hud.getParent(), &m_page);

    EXPECT_TRUE(hud.startWaitAnimation());
    EXPECT_EQ(native.superview(), m_page.getView());
    EXPECT_TRUE(hud.getHudView()->getIndicator().isAnimating());
    EXPECT_FALSE(hud.startWaitAnimation()) << "already shown";

    EXPECT_TRUE(hud.stopWaitAnimation());
    EXPECT_EQ(native.superview(), nullptr);
    EXPECT_FALSE(hud.getHudView()->getIndicator().isAnimating());
    EXPECT_FALSE(hud.stopWaitAnimation()) << "already hidden";
}

TEST_F(CProgressHUDTest, ATouchOnTheOverlayReachesTheViewUnderIt)
{
    CView under;
    under.create({0, 0, 320, 460}, &m_page);
    CProgressHUD hud;
    hud.create({70, 140, 250, 280}, &m_page, false);
    ASSERT_TRUE(hud.startWaitAnimation());
    EXPECT_EQ(m_page.getView()->hitTest({160, 210}), under.getView());
}

TEST_F(CProgressHUDTest, OverlayCreatedShownIsAttachedAtOnce)
{
    CProgressHUD hud;
    hud.create({0, 0, 100, 100}, &m_page, true);
    EXPECT_EQ(hud.getView()->superview(), m_page.getView());
    EXPECT_TRUE(hud.isVisible());
}

TEST_F(CProgressHUDTest, IndicatorAndTextBandSitAboveAndBelowTheMiddle)
{
    CProgressHUD hud;
    hud.create({70, 140, 250, 280}, &m_page, false);
    // The bundle stays in scope from setting the text until drawing, so the key "Loading" comes
    // out as its French translation.
    FrenchBundle french;
    hud.setHudText("Loading");
    hud.startWaitAnimation();

    // The create rectangle gives edges, so the overlay is 180 by 140 with its middle at 90, 70.
    // The indicator is centred across and ends at 75, just below the middle, while the text band
    // starts at 77 and spans the full width.
    EXPECT_EQ(hud.getHudView()->getIndicator().frame(), toolkit::Rect(75, 45, 30, 30));
    EXPECT_EQ(hud.getHudView()->getIndicator().style(), toolkit::ActivityIndicatorStyle::WhiteLarge);
    const std::vector<DrawText> texts = commandsOf<DrawText>(drawn(*hud.getView()));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Chargement…");
    EXPECT_EQ(texts[0].rect, toolkit::Rect(0, 77, 180, 25));
    EXPECT_EQ(texts[0].font, toolkit::Font::named("Helvetica", 20));
    EXPECT_EQ(texts[0].lineBreak, toolkit::LineBreakMode::WordWrap);
    EXPECT_EQ(texts[0].alignment, toolkit::TextAlignment::Center);
    EXPECT_EQ(texts[0].color, toolkit::Color::white(1));
}

TEST_F(CProgressHUDTest, RoundedRectangleInTheFillColourAndNoTextWithoutKey)
{
    CProgressHUD hud;
    hud.create({70, 140, 250, 280}, &m_page, false);
    hud.SetBackColor(0, 0, 0, 0.7f);
    hud.startWaitAnimation();

    // The outline starts at the middle of the top edge and runs through the right, bottom and left
    // sides, rounding each corner with radius 10. Comparing the whole list also proves that no
    // text is drawn when none was set.
    const toolkit::DisplayList expected = {
        SetFillColor{toolkit::Color::rgba(0, 0, 0, 0.7f)},
        BeginPath{},
        MoveTo{Point{90, 0}},
        ArcToPoint{Point{180, 0}, Point{180, 70}, 10},
        ArcToPoint{Point{180, 140}, Point{90, 140}, 10},
        ArcToPoint{Point{0, 140}, Point{0, 70}, 10},
        ArcToPoint{Point{0, 0}, Point{180, 0}, 10},
        ClosePath{},
        FillPath{},
    };
    EXPECT_EQ(drawn(*hud.getView()), expected);
    EXPECT_EQ(hud.getView()->backgroundColor(), toolkit::Color::white(1, 0)) << "the view itself stays clear";
}

TEST_F(CProgressHUDTest, DestructionIsLogged)
{
    LogCapture log;
    {
        // The inner block destroys the overlay while the log capture and the page still exist, so
        // both can be checked afterwards. A shown overlay must also take its view off the page.
        CProgressHUD hud;
        hud.create({0, 0, 10, 10}, &m_page, true);
    }
    EXPECT_TRUE(LogCapture::logged("delete CProgressHUD"));
    EXPECT_TRUE(m_page.getView()->subviews().empty());
}

} // namespace

/*
 * Checks a title view by reading the draw commands it produces instead of pixels. In most tests
 * the text, colour and font size are set first, a drawing is forced, and the single text command
 * is compared. One test bypasses the native view and sends the paint message straight to the
 * title, and another checks that a touch message is not handed on to the parent.
 */
#include "iPhoneLib/OS2X/TitleView.h"

#include "ControlTestSupport.h"

#include "Platform/Toolkit/GraphicsContext.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using toolkit::draw::DrawText;

std::vector<DrawText> drawnTexts(toolkit::View& view) { return commandsOf<DrawText>(drawn(view)); }

using CTitleViewTest = ControlTest;

TEST_F(CTitleViewTest, DrawsBoldCentredTextShortenedInTheMiddle)
{
    CTitleView title;
    title.create({20, 30, 220, 60}, nullptr);
    title.SetText("Memory", 3, 4);

    const std::vector<DrawText> texts = drawnTexts(*title.getView());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Memory");
    // The view spans 20 to 220 and 30 to 60, giving 200 by 30; its position in the parent does not
    // enter the text rectangle.
    EXPECT_EQ(texts[0].rect, toolkit::Rect(0, 0, 200, 30)) << "the whole view, in its own coordinates";
    EXPECT_EQ(texts[0].font, toolkit::Font::boldSystem(12));
    EXPECT_EQ(texts[0].lineBreak, toolkit::LineBreakMode::MiddleTruncation);
    EXPECT_EQ(texts[0].alignment, toolkit::TextAlignment::Center);
    EXPECT_EQ(texts[0].color, toolkit::Color::black());
}

TEST_F(CTitleViewTest, KeyIsLookedUpWhenDrawn)
{
    // Must be alive while the title is drawn, because the key is translated then and not in
    // SetText. A key without a translation, such as MemUsedList, is shown as it stands.
    FrenchBundle french;
    const std::pair<const char*, const char*> rows[] = {{"Memory", "Mémoire"}, {"MemUsedList", "MemUsedList"}};
    for (const auto& [key, shown] : rows) {
        SCOPED_TRACE(key);
        CTitleView title;
        title.create({0, 0, 100, 20}, nullptr);
        title.SetText(key, 0, 0);
        const std::vector<DrawText> texts = drawnTexts(*title.getView());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, shown);
    }
}

TEST_F(CTitleViewTest, SettersTakeEffectAtTheNextDrawing)
{
    CTitleView title;
    title.create({0, 0, 100, 20}, nullptr);
    // Uses up the redraw that is pending after create, so that needsDisplay below reflects the
    // setters alone.
    title.getView()->displayIfNeeded();
    title.SetText("Free", 0, 0);
    title.SetTextColor(1, 0.5f, 0, 1);
    title.SetFontSize(18);
    EXPECT_FALSE(title.getView()->needsDisplay()) << "no setter asks for a redraw";

    const std::vector<DrawText> texts = drawnTexts(*title.getView());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, toolkit::Color::rgba(1, 0.5f, 0, 1));
    EXPECT_EQ(texts[0].font, toolkit::Font::boldSystem(18));
}

TEST_F(CTitleViewTest, EmptyTextDrawsNothing)
{
    CTitleView title;
    title.create({0, 0, 100, 20}, nullptr);
    EXPECT_TRUE(drawnTexts(*title.getView()).empty());
}

TEST_F(CTitleViewTest, PaintRectangleIsUnpackedFromBothWords)
{
    CTitleView title;
    title.SetText("x", 0, 0);
    toolkit::DisplayList list;
    toolkit::GraphicsContext context(list);
    toolkit::GraphicsContext::Scope scope(context);
    // Left 10, top 20, right 110, bottom 70.
    EXPECT_TRUE(title.OnMessage(WM_PAINT, (10u << 16) | 20u, (110u << 16) | 70u));

    ASSERT_EQ(list.size(), 4u); // save, colour, text, restore
    EXPECT_EQ(std::get<DrawText>(list[2]).rect, toolkit::Rect(10, 20, 100, 50));
    EXPECT_EQ(list.front(), toolkit::DrawCommand(toolkit::draw::SaveState{}));
    EXPECT_EQ(list.back(), toolkit::DrawCommand(toolkit::draw::RestoreState{}));
}

TEST_F(CTitleViewTest, MessagesStopAtTheTitle)
{
    RecordingView root;
    root.create({0, 0, 320, 480}, nullptr);
    CTitleView title;
    title.create({0, 0, 100, 20}, &root);

    EXPECT_TRUE(title.OnMessage(WM_TOUCHUP, 1, 2));
    EXPECT_TRUE(withoutPaint(root.messages).empty());
}

} // namespace

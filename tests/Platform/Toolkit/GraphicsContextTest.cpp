/*
 * Checks that drawing calls on a GraphicsContext become entries in a DisplayList. The context
 * appends to the list it was given, keeps saved states to go back to, and can be made the current
 * one for the length of a scope. Lists compare by value, so a test can state the exact entries it
 * expects.
 */
#include "Platform/Toolkit/GraphicsContext.h"
#include "Platform/Toolkit/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace toolkit;

TEST(GraphicsContext, RecordsARoundedRectangleAndCentredText)
{
    DisplayList list;
    GraphicsContext context(list);
    context.saveState();
    context.setFillColor({0, 0, 0, 0.7f});
    context.beginPath();
    context.moveTo({90, 0});
    context.addArcToPoint({180, 0}, {180, 70}, 10);
    context.closePath();
    context.fillPath();
    context.setFillColor(Color::white(1));
    context.drawText("Loading", {0, 77, 180, 25}, Font::named("Helvetica", 20), LineBreakMode::WordWrap,
                     TextAlignment::Center);
    context.restoreState();

    // One entry per call, in call order. The text entry also carries the fill colour in force at
    // that moment, white, although drawText was not passed a colour.
    const DisplayList expected{
        draw::SaveState{},
        draw::SetFillColor{{0, 0, 0, 0.7f}},
        draw::BeginPath{},
        draw::MoveTo{{90, 0}},
        draw::ArcToPoint{{180, 0}, {180, 70}, 10},
        draw::ClosePath{},
        draw::FillPath{},
        draw::SetFillColor{Color::white(1)},
        draw::DrawText{"Loading", {0, 77, 180, 25}, Font::named("Helvetica", 20), LineBreakMode::WordWrap,
                       TextAlignment::Center, Color::white(1)},
        draw::RestoreState{},
    };
    EXPECT_EQ(list, expected);
    // No fill colour was set before saveState, so what comes back is the starting colour, black.
    EXPECT_EQ(context.fillColor(), Color::black()) << "restore brings the saved fill colour back";
}

TEST(GraphicsContext, UnbalancedRestoreIsDropped)
{
    DisplayList list;
    GraphicsContext context(list);
    // Nothing was saved, so there is no state to go back to. No entry is recorded either, which
    // keeps each RestoreState in the list paired with a SaveState.
    context.restoreState();
    EXPECT_TRUE(list.empty());
}

TEST(GraphicsContext, CurrentContextNests)
{
    DisplayList outerList;
    DisplayList innerList;
    GraphicsContext outer(outerList);
    GraphicsContext inner(innerList);
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    {
        // A Scope brings back the context that was current before it, so scopes have to end in the
        // reverse of the order they began, as nested blocks do.
        GraphicsContext::Scope first(outer);
        {
            GraphicsContext::Scope second(inner);
            EXPECT_EQ(GraphicsContext::current(), &inner);
        }
        EXPECT_EQ(GraphicsContext::current(), &outer);
    }
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

TEST(GraphicsContext, DrawImageRecordsTheFileAndItsSize)
{
    const std::string path = std::string(std::getenv("VELMARK_TEST_DATA")) + "/good.png";
    auto image = Image::fromFile(path);
    ASSERT_TRUE(image);
    DisplayList list;
    GraphicsContext context(list);
    context.drawImage(*image, {0, 0, 24, 16});
    // The entry holds the path, the image's own size of 12 by 8 and the target rectangle of 24 by
    // 16, so this drawing is at twice the size.
    EXPECT_EQ(list, (DisplayList{draw::DrawImage{path, {12, 8}, {0, 0, 24, 16}}}));
}

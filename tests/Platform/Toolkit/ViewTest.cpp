#include "Platform/Toolkit/GraphicsContext.h"
#include "Platform/Toolkit/View.h"
#include "Platform/Toolkit/Window.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toolkit;

namespace {

// Records the touches that reach it and what it was asked to draw.
class RecordingView : public View {
public:
    using View::View;
    // The point is converted when the touch arrives, and the base method is not called, so a touch
    // that reaches this view goes no further up.
    void touchEnded(const Touch& touch) override { ended.push_back(touch.locationIn(*this)); }
    void draw(GraphicsContext& context, Rect rect) override
    {
        drawnRects.push_back(rect);
        // The context passed in must also be the current one while draw runs; the redraw test
        // checks that it is gone again afterwards.
        EXPECT_EQ(GraphicsContext::current(), &context);
        // Leaves exactly one command per draw, which lets a test tell a replaced display list from
        // one that was appended to.
        context.fillRect(rect);
    }
    std::vector<Point> ended;
    std::vector<Rect> drawnRects;
};

// Lists the subviews from back to front as borrowed pointers, so that an expected order can be
// compared in one step. The pointers hold no reference and last only as long as the views do.
std::vector<View*> subviewsOf(const View& view)
{
    std::vector<View*> result;
    for (const auto& subview : view.subviews())
        result.push_back(subview.get());
    return result;
}

} // namespace

class ViewTest : public ToolkitFixture {};

TEST_F(ViewTest, FrameAndBoundsFollowEachOther)
{
    auto view = makeRef<View>(Rect(0, 44, 320, 367));
    EXPECT_EQ(view->bounds(), Rect(0, 0, 320, 367));
    view->setFrame({10, 20, 100, 50});
    EXPECT_EQ(view->bounds().size, (Size{100, 50}));
    // The layer's position is the centre of the frame: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(view->layer().position(), (Point{60, 45}));
    // Moving the centre keeps the size, so the frame's origin becomes 160 - 50 = 110 and 240 - 25
    // = 215.
    view->layer().setPosition({160, 240});
    EXPECT_EQ(view->frame(), Rect(110, 215, 100, 50));
}

TEST_F(ViewTest, SuperviewRetainsSubviewsAndOrdersThem)
{
    auto parent = makeRef<View>();
    auto a = makeRef<View>();
    auto b = makeRef<View>();
    auto c = makeRef<View>();
    parent->addSubview(*a);
    parent->addSubview(*b);
    // Index 0 is the back, so c goes behind a and b although it was added last.
    parent->insertSubview(*c, 0);
    EXPECT_EQ(subviewsOf(*parent), (std::vector<View*>{c.get(), a.get(), b.get()}));
    // One reference is the local Ref, the other belongs to the parent.
    EXPECT_EQ(a->retainCount(), 2);

    parent->bringSubviewToFront(*c);
    EXPECT_EQ(subviewsOf(*parent), (std::vector<View*>{a.get(), b.get(), c.get()}));
    parent->sendSubviewToBack(*b);
    EXPECT_EQ(subviewsOf(*parent), (std::vector<View*>{b.get(), a.get(), c.get()}));
    // The view being moved comes first and the one it must sit above second; b leaves the back and
    // lands directly after c.
    parent->insertSubviewAbove(*b, *c);
    EXPECT_EQ(subviewsOf(*parent), (std::vector<View*>{a.get(), c.get(), b.get()}));

    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(a->retainCount(), 1);
    a->removeFromSuperview(); // a second removal is harmless
}

TEST_F(ViewTest, AddingMovesAViewAndRefusesCycles)
{
    auto first = makeRef<View>();
    auto second = makeRef<View>();
    auto child = makeRef<View>();
    first->addSubview(*child);
    // No removal comes first: adding to a second parent has to detach the child from the first one
    // by itself.
    second->addSubview(*child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second.get());

    EXPECT_FALSE(child->addSubview(*second)) << "an ancestor cannot become a subview";
    EXPECT_FALSE(child->addSubview(*child));
}

TEST_F(ViewTest, DestroyingAParentReleasesTheTreeAndClearsBackLinks)
{
    // Declared outside the block so that it outlives both ancestors. At the closing brace the
    // local references go, parent is destroyed and takes middle with it, and kept must then have
    // no superview and only its own reference left.
    auto kept = makeRef<View>();
    {
        auto parent = makeRef<View>();
        auto middle = makeRef<View>();
        parent->addSubview(*middle);
        middle->addSubview(*kept);
    }
    EXPECT_EQ(kept->superview(), nullptr);
    EXPECT_EQ(kept->retainCount(), 1);
}

TEST_F(ViewTest, TouchLocationIsInTheViewsOwnCoordinates)
{
    auto window = makeRef<Window>();
    auto container = makeRef<View>(Rect(0, 20, 320, 460));
    auto target = makeRef<RecordingView>(Rect(10, 30, 100, 100));
    window->addSubview(*container);
    container->addSubview(*target);

    // The window point (15, 55) loses the container's origin (0, 20) and then the target's (10,
    // 30), which gives (5, 5) in the target.
    View* hit = window->hitTest({15, 55});
    ASSERT_EQ(hit, target.get());
    hit->touchEnded(Touch{{15, 55}});
    ASSERT_EQ(target->ended.size(), 1u);
    EXPECT_EQ(target->ended[0], (Point{5, 5}));
}

// The target lies at the back and a refusing view of the same size is put in front of it. The hit
// must fall through to the target, which shows that the front view was skipped and did not swallow
// the touch.
TEST_F(ViewTest, HitTestSkipsViewsThatRefuseTouches)
{
    auto window = makeRef<Window>();
    auto target = makeRef<RecordingView>(Rect(0, 0, 100, 100));
    window->addSubview(*target);
    struct Row {
        const char* name;
        void (*setUp)(View&);
    };
    const Row rows[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"transparent", [](View& v) { v.setAlpha(0); }},
        {"nearly transparent", [](View& v) { v.setAlpha(0.005f); }},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }},
        {"inside a transparent parent", [](View& v) {
             // The child itself is visible and accepts touches, so only its parent's alpha can
             // rule it out. The parent's reference keeps it alive after the lambda returns.
             auto child = makeRef<RecordingView>(Rect(0, 0, 100, 100));
             v.addSubview(*child);
             v.setAlpha(0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new view per row keeps one row's settings from leaking into the next, and the removal
        // at the end leaves the target alone in the window again.
        auto fresh = makeRef<RecordingView>(Rect(0, 0, 100, 100));
        window->addSubview(*fresh);
        row.setUp(*fresh);
        EXPECT_EQ(window->hitTest({50, 50}), target.get());
        fresh->removeFromSuperview();
    }
    // Right of the target the window itself is the answer; a point outside the window has none.
    EXPECT_EQ(window->hitTest({150, 50}), window.get());
    EXPECT_EQ(window->hitTest({-1, 50}), nullptr);
}

// Where a touch lands once the layer transforms are taken into account: the
// display turns a view about its centre, and touches must follow what the
// user sees. A container of 100 x 50 at (100, 100) holds a target filling
// its right half.
TEST_F(ViewTest, HitTestFollowsTransformsAndClipsToBounds)
{
    struct Row {
        const char* name;
        AffineTransform transform;
        Point windowPoint;
        bool hitsTarget;
    };
    // Transforms act about the container's centre (150, 125). Doubled, it spans x from 50 to 250
    // and the target from 150 to 250, so 240 hits. Shifted by 60, the target spans 210 to 260, so
    // 230 hits. The flattened container has no width left, so nothing in it can be touched.
    const Row rows[] = {
        {"untransformed, right half", AffineTransform::identity(), {175, 125}, true},
        {"untransformed, left half", AffineTransform::identity(), {125, 125}, false},
        // Turned a half circle about its centre (150, 125): the right half is now on the left.
        {"half turn, now on the left", AffineTransform::rotation(3.14159265f), {125, 125}, true},
        {"half turn, no longer on the right", AffineTransform::rotation(3.14159265f), {175, 125}, false},
        // A quarter turn stands the container up: 50 wide and 100 high about (150, 125).
        {"quarter turn, lower half", AffineTransform::rotation(3.14159265f / 2), {150, 160}, true},
        {"quarter turn, outside the old frame", AffineTransform::rotation(3.14159265f / 2), {150, 170}, true},
        {"quarter turn, beside it", AffineTransform::rotation(3.14159265f / 2), {185, 125}, false},
        {"shifted right", AffineTransform::translation(60, 0), {230, 125}, true},
        {"doubled", AffineTransform::scale(2, 2), {240, 125}, true},
        {"flattened", AffineTransform::scale(0, 1), {150, 125}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto window = makeRef<Window>();
        auto container = makeRef<View>(Rect(100, 100, 100, 50));
        auto target = makeRef<RecordingView>(Rect(50, 0, 50, 50));
        window->addSubview(*container);
        container->addSubview(*target);
        container->layer().setTransform(row.transform);
        // Compared as a bool because a miss may end at the container or at the window, and the
        // rows do not say which.
        EXPECT_EQ(window->hitTest(row.windowPoint) == target.get(), row.hitsTarget);
        if (row.hitsTarget) {
            // The touch's location in the target is where the finger is on it.
            const Point local = Touch{row.windowPoint}.locationIn(*target);
            // Going to local coordinates and back must return the starting point; the tolerance
            // absorbs float rounding in the rotations.
            const Point back = target->convertToWindow(local);
            EXPECT_NEAR(back.x, row.windowPoint.x, 1e-3);
            EXPECT_NEAR(back.y, row.windowPoint.y, 1e-3);
        }
    }

    // A subview that sticks out of its superview cannot be touched outside it.
    auto window = makeRef<Window>();
    auto clip = makeRef<View>(Rect(0, 0, 100, 100));
    auto overhang = makeRef<RecordingView>(Rect(50, 50, 100, 100));
    window->addSubview(*clip);
    clip->addSubview(*overhang);
    EXPECT_EQ(window->hitTest({75, 75}), overhang.get());
    // (125, 125) is inside the overhanging view, which reaches to 150, but outside its superview,
    // which ends at 100.
    EXPECT_EQ(window->hitTest({125, 125}), window.get());
}

TEST_F(ViewTest, UntakenTouchesGoUpToTheSuperview)
{
    auto parent = makeRef<RecordingView>(Rect(0, 0, 320, 480));
    auto plain = makeRef<View>(Rect(100, 100, 50, 50));
    parent->addSubview(*plain);
    // A plain view does not handle the touch, so it moves up. The parent records (110, 120) in its
    // own coordinates; in the plain view's it would have been (10, 20).
    plain->touchEnded(Touch{{110, 120}});
    ASSERT_EQ(parent->ended.size(), 1u);
    EXPECT_EQ(parent->ended[0], (Point{110, 120}));
}

TEST_F(ViewTest, RedrawRequestsAreServedOnceAtTheEndOfTheTurn)
{
    auto view = makeRef<RecordingView>(Rect(0, 0, 100, 50));
    turn();
    ASSERT_EQ(view->drawnRects.size(), 1u) << "a new view draws once";
    view->setNeedsDisplay();
    // Two requests before one turn must lead to a single draw, taking the count from 1 to 2.
    view->setNeedsDisplay();
    EXPECT_TRUE(view->needsDisplay());
    turn();
    EXPECT_EQ(view->drawnRects.size(), 2u);
    EXPECT_EQ(view->drawnRects.back(), Rect(0, 0, 100, 50));
    // Two draws have happened by now, yet one command is stored: a redraw replaces the old list.
    ASSERT_EQ(view->displayList().size(), 1u);
    EXPECT_EQ(std::get<draw::FillRect>(view->displayList()[0]).rect, Rect(0, 0, 100, 50));
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

TEST_F(ViewTest, PartialRedrawsDrawTheirUnion)
{
    auto view = makeRef<RecordingView>(Rect(0, 0, 320, 480));
    // Uses up the new view's first full draw; otherwise the union below would be the whole bounds.
    turn();
    view->setNeedsDisplayInRect({10.7f, 20.2f, 100, 50});
    view->setNeedsDisplayInRect({50, 10, 10, 10});
    turn();
    ASSERT_EQ(view->drawnRects.size(), 2u);
    // The first rectangle spans x 10.7 to 110.7 and y 20.2 to 70.2, the second x 50 to 60 and y 10
    // to 20. The union takes only its top edge from the second, and the fractions are not rounded
    // to whole pixels.
    const Rect drawn = view->drawnRects.back();
    EXPECT_FLOAT_EQ(drawn.x(), 10.7f);
    EXPECT_FLOAT_EQ(drawn.y(), 10);
    EXPECT_FLOAT_EQ(drawn.maxX(), 110.7f);
    EXPECT_FLOAT_EQ(drawn.maxY(), 70.2f);
}

TEST_F(ViewTest, ViewDestroyedBeforeItsRedrawLeavesTheOthersQueued)
{
    auto before = makeRef<RecordingView>(Rect(0, 0, 10, 10));
    auto after = makeRef<RecordingView>(Rect(0, 0, 20, 20));
    before->setNeedsDisplay();
    {
        auto doomed = makeRef<RecordingView>(Rect(0, 0, 30, 30));
        doomed->setNeedsDisplay();
        after->setNeedsDisplay();
    }
    // The queue lets go of the destroyed view (ASan reports a use after free
    // if it kept it) and still draws each of the others once, whole.
    turn();
    EXPECT_EQ(before->drawnRects, std::vector<Rect>{Rect(0, 0, 10, 10)});
    EXPECT_EQ(after->drawnRects, std::vector<Rect>{Rect(0, 0, 20, 20)});
}

TEST_F(ViewTest, RotationTransformIsKeptOnTheLayer)
{
    auto view = makeRef<View>(Rect(0, 0, 320, 480));
    view->layer().setTransform(AffineTransform::rotation(3.14159265f / 2));
    // A positive quarter turn takes the x axis to the y axis, so (1, 0) becomes (0, 1) up to
    // rounding.
    const Point rotated = view->layer().transform().apply({1, 0});
    EXPECT_NEAR(rotated.x, 0, 1e-6);
    EXPECT_NEAR(rotated.y, 1, 1e-6);
}

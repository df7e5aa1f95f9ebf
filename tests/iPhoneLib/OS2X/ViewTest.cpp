/*
 * Exercises the base view together with its native peer: geometry, visibility, the routes of
 * commands and messages, background images, painting, touches, dialogs, fades and destruction.
 * Commands climb through the parents to the application object, whereas messages end at the root
 * view. Drawing and fades happen in run loop turns, so those tests let the loop go idle before
 * they look at the result. Recording views stand where traffic passes and compare the exact
 * sequence received.
 */
#include "iPhoneLib/OS2X/View.h"

#include "LogCapture.h"
#include "ViewTestSupport.h"

#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/Testing/TestDriver.h"
#include "Platform/Toolkit/Window.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using toolkit::Rect;

// Lives in an unnamed namespace, so the expected name "MainView" also shows that the enclosing
// scope is left out of viewName.
class MainView : public CView
{
};

using CViewTest = ViewTest;

TEST_F(CViewTest, FrameComesFromTheRectangle)
{
    RecordingView root;
    root.create({0, 20, 320, 480}, nullptr);
    CView page;
    page.create({0, 44, 320, 411}, &root);

    EXPECT_EQ(page.getView()->frame(), Rect(0, 44, 320, 367));
    EXPECT_EQ(page.getView()->superview(), root.getView());
    EXPECT_EQ(page.getParent(), &root);
    EXPECT_EQ(page.getView()->backgroundColor(), toolkit::Color::black());

    // The rectangle holds edges, not a size: 15 - (-5) = 20 wide and 12 - 10 = 2 high. A negative
    // left edge is kept.
    page.moveView({-5, 10, 15, 12});
    EXPECT_EQ(page.getView()->frame(), Rect(-5, 10, 20, 2));
    EXPECT_EQ(page.getRect(), (TRECT{-5, 10, 15, 12}));
}

TEST_F(CViewTest, HideAndShowAnswerWhetherTheyChangedAnything)
{
    CView root, first, second;
    root.create({0, 0, 320, 480}, nullptr);
    first.create({0, 0, 10, 10}, &root);
    second.create({0, 0, 10, 10}, &root);

    EXPECT_FALSE(first.showView()); // already visible
    // Hiding detaches the native view but keeps the parent link, which showView needs to attach it
    // again. A second hide finds nothing to detach and returns false.
    EXPECT_TRUE(first.hideView());
    EXPECT_FALSE(first.hideView());
    EXPECT_EQ(first.getView()->superview(), nullptr);
    EXPECT_EQ(first.getParent(), &root);

    EXPECT_TRUE(first.showView());
    EXPECT_TRUE(first.isVisible());
    ASSERT_EQ(root.getView()->subviews().size(), 2u);
    // The last subview is the frontmost. Hiding and showing therefore changes the stacking order:
    // first was behind second and is now in front of it.
    EXPECT_EQ(root.getView()->subviews().back().get(), first.getView()) << "shown again in front";

    EXPECT_TRUE(root.hideView());
    EXPECT_FALSE(root.showView()) << "the root has no parent to show in";
}

TEST_F(CViewTest, CommandsReachTheApplicationUnchangedBeforeSendReturns)
{
    RecordingView root, middle;
    CView inner, deepest;
    root.create({0, 0, 320, 480}, nullptr);
    middle.create({0, 0, 100, 100}, &root);
    inner.create({0, 0, 50, 50}, &middle);
    deepest.create({0, 0, 10, 10}, &inner);

    // Sent from the deepest of four levels. A command without parameters arrives with an empty
    // list, and the all-ones value checks that nothing is cut off or changes sign on the way.
    EXPECT_TRUE(deepest.SendCommand("selectProc", 7, 0xFFFFFFFFu));
    EXPECT_TRUE(deepest.OnCommand("search", {"text", ""}, 1, 2));

    const std::vector<ReceivedCommand> expected = {{"selectProc", {}, 7, 0xFFFFFFFFu}, {"search", {"text", ""}, 1, 2}};
    // No run loop turn comes between sending and this comparison, so delivery has to be direct.
    EXPECT_EQ(m_app.commands, expected);
    EXPECT_EQ(middle.commands, expected);
    EXPECT_EQ(root.commands, expected);
}

TEST_F(CViewTest, MessagesStopAtTheRoot)
{
    RecordingView root;
    CView child, grandchild;
    root.create({0, 0, 320, 480}, nullptr);
    child.create({0, 0, 100, 100}, &root);
    grandchild.create({0, 0, 10, 10}, &child);

    EXPECT_TRUE(grandchild.OnMessage(WM_LOADFINISH, 4, 5));
    // The child has no handler of its own, so the message passes through it with both parameters
    // intact.
    EXPECT_EQ(root.messages, (std::vector<ReceivedMessage>{{WM_LOADFINISH, 4, 5}}));
    EXPECT_TRUE(m_app.messages.empty());
}

// The image of the first DrawImage command a view recorded, or "".
std::string drawnImage(toolkit::View& view)
{
    // Asks for a redraw and runs the loop, so that the display list reflects the image set now and
    // not an earlier drawing.
    view.setNeedsDisplay();
    toolkit::TestDriver::runUntilIdle();
    for (const toolkit::DrawCommand& command : view.displayList()) {
        if (const auto* image = std::get_if<toolkit::draw::DrawImage>(&command))
            return image->path;
    }
    return "";
}

TEST_F(CViewTest, BackgroundImageFromSkinDirectoryThenDefault)
{
    useFixtureSkins();
    struct Row {
        const char* name;
        bool fullPath;
        std::string loadedFrom; // "" for no image
    };
    // The skin directory is tried first and the default directory second: own.png comes from the
    // former, shared.png from the latter.
    const Row rows[] = {
        {"own.png", false, dataPath("skin/own.png")},
        {"shared.png", false, dataPath("default/shared.png")},
        // A full path is used as given: the default directory is not tried.
        {"shared.png", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CView view;
        view.create({0, 0, 10, 10}, nullptr);
        view.setBackImg(row.name, row.fullPath);
        EXPECT_EQ(drawnImage(*view.getView()), row.loadedFrom);
    }
}

TEST_F(CViewTest, MissingImageLogsBothLinesAndDrawsNone)
{
    LogCapture log;
    CView view;
    const StringData path = dataPath("default/absent.png").c_str();
    view.setBackImg(path, true); // before create: stored, applied by create
    view.create({0, 0, 10, 10}, nullptr);

    // Stops the test here when the count differs, since the lines below index both entries.
    ASSERT_EQ(LogCapture::lines().size(), 2u);
    EXPECT_TRUE(LogCapture::lines()[0].ends_with("Back img err"));
    EXPECT_TRUE(LogCapture::lines()[1].ends_with("Set back img " + std::string(path) + " err"));
    EXPECT_EQ(LogCapture::priorities(), (std::vector<int>{7, 7}));
    EXPECT_EQ(drawnImage(*view.getView()), "");
}

TEST_F(CViewTest, ViewNameIsThePlainClassNameCachedOnce)
{
    MainView page;
    const char* first = page.viewName();
    EXPECT_STREQ(first, "MainView");
    // Compares pointers, not text: the second call must return the stored name instead of building
    // another.
    EXPECT_EQ(page.viewName(), first);

    // A wrapper that does not own its native view still frees its cached name.
    auto native = toolkit::makeRef<toolkit::View>();
    // The false argument leaves ownership with the reference above, which is declared first and so
    // outlives the wrapper.
    CView wrapper(native.get(), nullptr, false);
    EXPECT_STREQ(wrapper.viewName(), "CView");
}

TEST_F(CViewTest, PaintSendsThePackedRectangle)
{
    struct Row {
        Rect drawn;
        unsigned wparam;
        unsigned lparam;
    };
    // Coordinates lose their fraction after the addition: 10.7 + 100 = 110.7 gives 110, and 20.2 +
    // 50 = 70.2 gives 70. Each word carries x times 65536 plus y, first for the top left corner
    // and then for the bottom right.
    const Row rows[] = {
        {Rect(10.7f, 20.2f, 100, 50), 10 * 65536 + 20, 110 * 65536 + 70},
        {Rect(0, 0, 320, 480), 0, 320 * 65536 + 480},
        // y and y + height keep only their low 16 bits: their high bits
        // (4 and 5) would otherwise show in x's half (1 and 2).
        {Rect(1, 4 * 65536 + 7, 1, 65536 + 3), 1 * 65536 + 7, 2 * 65536 + 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.drawn.x() << "," << row.drawn.y());
        RecordingView view;
        view.create({0, 0, 320, 480}, nullptr);
        // A new view's bounds start at 0, 0; changing them gives the drawn rectangle an origin of
        // its own.
        view.getView()->setBounds(row.drawn);
        toolkit::TestDriver::runUntilIdle(); // the drawing the new view asked for
        // Drops the first paint, so that exactly one WM_PAINT must result from Invalidate.
        view.messages.clear();
        view.Invalidate();
        toolkit::TestDriver::runUntilIdle();
        EXPECT_EQ(view.messages, (std::vector<ReceivedMessage>{{WM_PAINT, row.wparam, row.lparam}}));
    }
}

TEST_F(CViewTest, TouchUpSendsTheViewAndThePointInItsCoordinates)
{
    auto window = toolkit::makeRef<toolkit::Window>();
    RecordingView root;
    root.create({0, 20, 320, 480}, nullptr);
    window->addSubview(*root.getView());
    RecordingView button;
    button.create({10, 30, 110, 80}, &root);

    // In window coordinates; the root is at y 20, so this is the button's (15.9, 2.5).
    ASSERT_TRUE(toolkit::TestDriver::tap(*window, {25.9f, 52.5f}));

    const std::vector<ReceivedMessage> expected = {{WM_TOUCHUP, msgParamOf<CView>(&button), 15 * 65536 + 2}};
    EXPECT_EQ(button.messages, expected);
    // The root sees the button's pointer and the button's coordinates, so a handler higher up can
    // tell which view was touched but must not read the point as its own.
    EXPECT_EQ(root.messages, expected) << "passed up unchanged";
}

TEST_F(CViewTest, DialogsKeepThePressedButtonAsTheirContext)
{
    auto window = toolkit::makeRef<toolkit::Window>();
    window->makeKeyAndVisible();
    CView view;
    view.create({0, 0, 320, 480}, nullptr);
    window->addSubview(*view.getView());
    // The native peer, not the view object, is handed to both dialogs and is what reacts to their
    // buttons.
    auto* peer = dynamic_cast<PView*>(view.getView());
    ASSERT_NE(peer, nullptr);

    auto alert = toolkit::makeRef<toolkit::AlertView>("Clean", "Free memory now?", peer);
    alert->addButton("OK");
    alert->addButton("Cancel");
    ASSERT_TRUE(alert->show());
    // Buttons count from 0 in the order they were added, so 1 is "Cancel".
    ASSERT_TRUE(toolkit::TestDriver::pressAlertButton(*alert, 1));
    EXPECT_EQ(alert->tag(), 1);

    auto sheet = toolkit::makeRef<toolkit::ActionSheet>("Process", peer, "Cancel", "End process");
    // The index is taken from the sheet instead of being assumed, because the cancel and end
    // buttons have indices too.
    const int details = sheet->addOtherButton("Details");
    sheet->showInView(*view.getView());
    ASSERT_TRUE(toolkit::TestDriver::pressSheetButton(*sheet, details));
    EXPECT_EQ(sheet->tag(), details);
}

TEST_F(CViewTest, FadeOutRunsOnceAndLeavesTheViewAttached)
{
    CView root, view;
    root.create({0, 0, 320, 480}, nullptr);
    view.create({0, 0, 10, 10}, &root);
    view.hideAnimaView(true);

    // Alpha takes its final value at once, and the animation only shows the way there. isVisible
    // stays true because it does not follow the fade; isFadeVisible does.
    EXPECT_EQ(view.getView()->alpha(), 0);
    EXPECT_FALSE(view.isFadeVisible());
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.getView()->superview(), root.getView());
    const toolkit::Animation* fade = view.getView()->layer().animation("animateOpacity");
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.8);

    // Lets the fade begin before the clock moves; 0.8 seconds then bring it exactly to its end,
    // where the animation is removed from the layer.
    m_loop.runUntilIdle();
    EXPECT_TRUE(view.isAnimating());
    m_loop.advanceBy(toolkit::seconds(0.8));
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(view.getView()->layer().animation("animateOpacity"), nullptr);

    // Faded out for good: a second fade adds nothing.
    view.hideAnimaView(true);
    EXPECT_EQ(view.getView()->layer().animation("animateOpacity"), nullptr);
}

TEST_F(CViewTest, FadeWithoutAnimationIsImmediate)
{
    CView view;
    view.create({0, 0, 10, 10}, nullptr);
    view.hideAnimaView(false);
    EXPECT_EQ(view.getView()->alpha(), 0);
    // Only the alpha changes; with no animation attached, nothing is left to wait for.
    EXPECT_TRUE(view.getView()->layer().animationKeys().empty());
    m_loop.runUntilIdle();
    EXPECT_FALSE(view.isAnimating());
}

// A view that reports into logs it does not own, so that what would still
// reach it once it is gone can be seen.
class LoggingView : public CView
{
public:
    // Keeps a reference, so the log must be declared before the view and outlive it.
    explicit LoggingView(std::vector<ReceivedMessage>& log) : m_log(log) {}
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override
    {
        m_log.push_back({msg, wparam, lparam});
        return CView::OnMessage(msg, wparam, lparam);
    }

private:
    std::vector<ReceivedMessage>& m_log;
};

TEST_F(CViewTest, PeerOutlivingItsViewReportsNothing)
{
    RecordingView parent;
    parent.create({0, 0, 320, 480}, nullptr);
    std::vector<ReceivedMessage> reported;
    toolkit::Ref<toolkit::View> peer;
    {
        LoggingView view(reported);
        view.create({0, 0, 10, 10}, &parent);
        // A second reference that keeps the native view alive past the end of this block, where
        // the view object is destroyed.
        peer = toolkit::Ref<toolkit::View>(view.getView());
        // Starts a fade just before destruction, so its callbacks are still outstanding when the
        // view goes away.
        view.hideAnimaView(true);
        // Only commands arriving after this point count. The message log is not cleared, so
        // creating the view and starting the fade must not report anything directly either.
        parent.commands.clear();
    }
    auto* plain = dynamic_cast<PView*>(peer.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getCView(), nullptr) << "the peer still points at its destroyed view";
    // The fade's callbacks and a redraw reach a peer whose view is gone.
    m_loop.runUntilIdle();
    // Longer than the 0.8 second fade, so its end is reached as well.
    m_loop.advanceBy(toolkit::seconds(1));
    peer->setNeedsDisplay();
    peer->displayIfNeeded();
    EXPECT_TRUE(reported.empty()) << reported.size() << " messages reached the destroyed view";
    EXPECT_TRUE(parent.commands.empty()) << "a command bubbled up from the destroyed view";
}

} // namespace

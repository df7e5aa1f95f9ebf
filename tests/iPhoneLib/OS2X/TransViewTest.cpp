/*
 * Swaps pages in a container view and follows each swap from the call to the end of its animation.
 * transToView records the new page and its parent, then swaps the native views, and a later run
 * loop turn on the test clock delivers the closing messages. Tests therefore check the state right
 * after the call, then run the loop until idle, then advance the clock by the animation's length.
 * The bookkeeping and the native view tree are checked separately, because a refused swap changes
 * only the first.
 */
#include "iPhoneLib/OS2X/TransView.h"

#include "ViewTestSupport.h"

#include "Platform/Toolkit/Testing/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using toolkit::Rect;

// Records a message before the base class handles it, so messages sent during that handling are
// listed after the one that caused them.
class RecordingTransView : public CTransView
{
public:
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override
    {
        messages.push_back({msg, wparam, lparam});
        return CTransView::OnMessage(msg, wparam, lparam);
    }
    std::vector<ReceivedMessage> messages;
};

class CTransViewTest : public ViewTest
{
protected:
    CTransViewTest()
    {
        m_root.create({0, 20, 320, 480}, nullptr);
        // 411 - 44 makes the container 367 high, the height a page takes on when it is fitted to
        // it.
        m_container.create({0, 44, 320, 411}, &m_root);
        m_first.create({5, 6, 105, 56}, nullptr);
        m_second.create({7, 8, 57, 28}, nullptr);
    }
    // Looks on the container's layer, not the page's, and gives null when no transition is
    // attached.
    const toolkit::Animation* transition() const
    {
        return m_container.getView()->layer().animation("transitionViewAnimation");
    }

    // Declared first so that it is destroyed last, after the container that holds it as its
    // parent.
    CView m_root;
    RecordingTransView m_container;
    RecordingView m_first;
    RecordingView m_second;
};

TEST_F(CTransViewTest, FirstPageAtOnceSecondAnimatedWithItsMessagesInOrder)
{
    // Kind 1 would normally animate, but with no earlier page there is nothing to move out, so the
    // page is simply put in place.
    m_container.transToView(1, &m_first, false);
    EXPECT_EQ(m_first.getView()->superview(), m_container.getView());
    EXPECT_EQ(transition(), nullptr);
    EXPECT_TRUE(m_container.messages.empty()) << "no WM_TRANSBEGIN for the first page";
    EXPECT_EQ(m_first.getParent(), &m_container);

    m_container.transToView(2, &m_second, false);
    EXPECT_EQ(m_first.getView()->superview(), nullptr);
    EXPECT_EQ(m_second.getView()->superview(), m_container.getView());
    ASSERT_NE(transition(), nullptr);
    const toolkit::AnimationInfo info = transition()->describe();
    EXPECT_EQ(info.type, "push");
    EXPECT_EQ(info.subtype, "fromLeft");
    EXPECT_EQ(info.timing, "easeInEaseOut");
    EXPECT_DOUBLE_EQ(info.duration, 0.33);
    // Compared before the loop has run, which shows that WM_TRANSBEGIN is sent from inside
    // transToView.
    EXPECT_EQ(m_container.messages, (std::vector<ReceivedMessage>{{WM_TRANSBEGIN, 0, 0}}));
    EXPECT_EQ(m_container.getCurPage(), &m_second);
    EXPECT_EQ(m_container.getPrevPage(), &m_first);

    // The idle run lets the animation begin at the current test time; the following 0.33 seconds
    // then cover its whole length.
    m_loop.runUntilIdle();
    m_loop.advanceBy(toolkit::seconds(0.33));
    EXPECT_EQ(withoutPaint(m_second.messages), (std::vector<ReceivedMessage>{{WM_TRANSSHOWN, 0, 0}}));
    // The page's WM_TRANSSHOWN passes up to the container before WM_TRANSEND.
    const std::vector<ReceivedMessage> expected = {
        {WM_TRANSBEGIN, 0, 0}, {WM_TRANSSHOWN, 0, 0}, {WM_TRANSEND, msgParamOf<CView>(&m_first), 0}};
    // WM_TRANSEND names the outgoing page in its first parameter, while the outgoing page itself
    // is told nothing.
    EXPECT_EQ(withoutPaint(m_container.messages), expected);
    EXPECT_TRUE(withoutPaint(m_first.messages).empty());
}

TEST_F(CTransViewTest, KindsGiveTheirAnimations)
{
    struct Row {
        int kind;
        const char* type;
        const char* subtype;
        double duration;
    };
    const Row rows[] = {
        {1, "push", "fromRight", 0.33},     {2, "push", "fromLeft", 0.33},   {3, "push", "fromTop", 0.33},
        {4, "push", "fromBottom", 0.33},    {5, "flipFromLeft", "", 0.8},    {6, "flipFromRight", "", 0.8},
        {7, "curlUp", "", 1.5},             {8, "curlDown", "", 1.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // A new container for each kind, since one that is still animating would refuse the next
        // swap.
        RecordingTransView container;
        container.create({0, 0, 320, 367}, nullptr);
        CView first, second;
        first.create({0, 0, 10, 10}, nullptr);
        second.create({0, 0, 10, 10}, nullptr);
        // Puts a page in place first, because only a swap from an existing page is animated.
        container.transToView(9, &first, false);
        container.transToView(row.kind, &second, false);
        const toolkit::Animation* animation = container.getView()->layer().animation("transitionViewAnimation");
        ASSERT_NE(animation, nullptr);
        const toolkit::AnimationInfo info = animation->describe();
        EXPECT_EQ(info.type, row.type);
        EXPECT_EQ(info.subtype, row.subtype);
        EXPECT_DOUBLE_EQ(info.duration, row.duration);
        EXPECT_EQ(container.messages, (std::vector<ReceivedMessage>{{WM_TRANSBEGIN, 0, 0}}));
    }
}

TEST_F(CTransViewTest, KindNineSwapsWithoutAnimationOtherKindsSwapNothing)
{
    m_container.transToView(1, &m_first, false);
    m_container.transToView(9, &m_second, false);
    EXPECT_EQ(m_second.getView()->superview(), m_container.getView());
    EXPECT_EQ(m_first.getView()->superview(), nullptr);
    EXPECT_EQ(transition(), nullptr);
    EXPECT_TRUE(m_container.messages.empty());

    // Values on both sides of the range 1 to 9. The shown page stays attached while getCurPage
    // already names the new one, so the two can disagree.
    for (int kind : {0, 10, -1}) {
        SCOPED_TRACE(kind);
        RecordingView page;
        page.create({1, 2, 3, 4}, nullptr);
        m_container.transToView(kind, &page, false);
        EXPECT_EQ(page.getView()->superview(), nullptr);
        EXPECT_EQ(m_second.getView()->superview(), m_container.getView());
        EXPECT_EQ(m_container.getCurPage(), &page) << "still recorded as current";
        EXPECT_EQ(page.getParent(), &m_container);
    }
}

TEST_F(CTransViewTest, KeepFrameAndTheRectangleReadBack)
{
    m_container.transToView(9, &m_first, false);
    // With the last argument false the page's own rectangle, 5, 6, 105, 56, is replaced by one
    // that fills the container.
    EXPECT_EQ(m_first.getView()->frame(), Rect(0, 0, 320, 367)) << "container's x, y 0, container's size";
    EXPECT_EQ(m_first.getRect(), (TRECT{0, 0, 320, 367}));

    m_container.transToView(9, &m_second, true);
    // With the last argument true the page keeps its own place: 57 - 7 = 50 wide and 28 - 8 = 20
    // high.
    EXPECT_EQ(m_second.getView()->frame(), Rect(7, 8, 50, 20));
    EXPECT_EQ(m_second.getRect(), (TRECT{7, 8, 57, 28}));

    // A page created inside the container is not added again and keeps its frame.
    CView inside;
    inside.create({3, 4, 13, 14}, &m_container);
    m_container.transToView(9, &inside, false);
    EXPECT_EQ(inside.getView()->frame(), Rect(3, 4, 10, 10));
}

TEST_F(CTransViewTest, TouchesAndFurtherSwapsRefusedWhileAnimating)
{
    toolkit::View& native = *m_container.getView();
    m_container.transToView(1, &m_first, false);
    m_container.transToView(1, &m_second, false);
    m_loop.runUntilIdle();
    EXPECT_FALSE(native.isUserInteractionEnabled());
    // A tap on the incoming page lands on the root behind the container.
    const toolkit::Point onPage{10, 10};
    EXPECT_TRUE(toolkit::TestDriver::tap(*m_second.getView(), onPage));
    EXPECT_TRUE(withoutPaint(m_second.messages).empty());

    RecordingView third;
    third.create({0, 0, 10, 10}, nullptr);
    m_container.transToView(1, &third, false);
    EXPECT_EQ(third.getView()->superview(), nullptr) << "no swap during an animation";
    EXPECT_EQ(m_container.getCurPage(), &third) << "but the bookkeeping records it";

    m_loop.advanceBy(toolkit::seconds(0.33));
    EXPECT_TRUE(native.isUserInteractionEnabled());
    // The closing message goes to whichever page is recorded as current, so the third page
    // receives it although it was never attached. The second page, which is on screen, gets none.
    EXPECT_EQ(withoutPaint(third.messages), (std::vector<ReceivedMessage>{{WM_TRANSSHOWN, 0, 0}}));
    EXPECT_TRUE(toolkit::TestDriver::tap(*m_second.getView(), onPage));
    EXPECT_EQ(withoutPaint(m_second.messages),
              (std::vector<ReceivedMessage>{{WM_TOUCHUP, msgParamOf<CView>(&m_second), packPoint(10, 10)}}));
}

TEST_F(CTransViewTest, TouchesStayOffWhenTheyWereOffBefore)
{
    toolkit::View& native = *m_container.getView();
    // The end of a transition must restore the earlier setting. Simply switching touches on would
    // enable a container that its owner had disabled.
    native.setUserInteractionEnabled(false);
    m_container.transToView(1, &m_first, false);
    m_container.transToView(1, &m_second, false);
    m_loop.runUntilIdle();
    m_loop.advanceBy(toolkit::seconds(0.33));
    EXPECT_FALSE(native.isUserInteractionEnabled());
}

} // namespace

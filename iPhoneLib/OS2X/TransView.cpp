#include "iPhoneLib/OS2X/TransView.h"

namespace {

const char* const TRANSITION_KEY = "transitionViewAnimation";
constexpr double PUSH_DURATION = 0.33;
constexpr double FLIP_DURATION = 0.8;
constexpr double CURL_DURATION = 1.5;
constexpr int KIND_SWAP_ONLY = 9;

} // namespace

CTransView::~CTransView()
{
    // Clearing the back link here rather than in ~CView: by then this is no
    // longer a CTransView for the peer to report to.
    if (m_pTransView)
        m_pTransView->setView(nullptr);
}

bool CTransView::create(const TRECT& rect, CView* parent)
{
    m_pTransView = toolkit::makeRef<TransitionView>(frameFromRect(rect));
    m_pNativeView = m_pTransView;
    m_pTransView->setView(this);
    if (parent)
        parent->addChildView(this);
    OnCreate();
    m_rect = rect;
    return true;
}

bool CTransView::transToView(int kind, CView* page, bool keepFrame)
{
    using toolkit::TransitionSubtype;
    using toolkit::TransitionType;
    static const TransitionSubtype pushDirections[] = {TransitionSubtype::FromRight, TransitionSubtype::FromLeft,
                                                       TransitionSubtype::FromTop, TransitionSubtype::FromBottom};
    struct ViewTransition {
        TransitionType style;
        double duration;
    };
    static const ViewTransition viewTransitions[] = {{TransitionType::FlipFromLeft, FLIP_DURATION},
                                                     {TransitionType::FlipFromRight, FLIP_DURATION},
                                                     {TransitionType::CurlUp, CURL_DURATION},
                                                     {TransitionType::CurlDown, CURL_DURATION}};

    page->m_pParent = this;
    toolkit::View* native = page->getView();
    if (m_pTransView && native) {
        if (kind >= 1 && kind <= 4) {
            // Kinds count from 1 and the table from 0: kind 3 reads entry 2, a push from the top.
            m_pTransView->replaceSubview(native, m_transType, pushDirections[kind - 1], PUSH_DURATION, keepFrame);
        } else if (kind >= 5 && kind <= 8) {
            // Kind 7 reads entry 7 - 5 = 2, a curl up lasting 1.5 s.
            const ViewTransition& transition = viewTransitions[kind - 5];
            m_pTransView->AnimeSubview(native, transition.style, transition.duration, keepFrame);
        } else if (kind == KIND_SWAP_ONLY) {
            m_pTransView->beforeAnimate(native, keepFrame);
        }
    }
    // The pages are recorded after the swap has been started, so a handler of WM_TRANSBEGIN still
    // gets the outgoing page from getCurPage().
    m_pPrevPage = m_pCurPage;
    m_pCurPage = page;
    if (native)
        page->m_rect = rectFromFrame(native->frame());
    return true;
}

bool CTransView::isTransitioning() const
{
    return m_pTransView && m_pTransView->isTransitioning();
}

TransitionView::TransitionView(toolkit::Rect frame) : toolkit::View(frame) {}

bool TransitionView::isTransitioning() const
{
    return m_bAtAnimate || layer().animation(TRANSITION_KEY) != nullptr;
}

bool TransitionView::beforeAnimate(toolkit::View* newView, bool keepFrame)
{
    if (m_bAtAnimate)
        return false;
    // Read before m_curView is replaced. The first page has nothing to take over from, so it
    // appears without an animation and without WM_TRANSBEGIN.
    const bool hadPage = m_curView != nullptr;
    if (m_curView)
        m_curView->removeFromSuperview();
    // A view that already has a superview keeps its place and its frame, whatever keepFrame says.
    if (!newView->superview()) {
        addSubview(*newView);
        if (!keepFrame)
            newView->setFrame(toolkit::Rect(frame().x(), 0, frame().width(), frame().height()));
    }
    setCurView(newView);
    return hadPage;
}

void TransitionView::replaceSubview(toolkit::View* newView, toolkit::TransitionType type,
                                    toolkit::TransitionSubtype direction, double duration, bool keepFrame)
{
    if (!beforeAnimate(newView, keepFrame))
        return;
    // A fade has no side to come from, so the direction is dropped for that type.
    toolkit::Transition transition(type, type == toolkit::TransitionType::Fade ? toolkit::TransitionSubtype::None
                                                                             : direction);
    transition.setTimingFunction(toolkit::TimingFunction::EaseInEaseOut);
    startTransition(transition, duration);
}

void TransitionView::AnimeSubview(toolkit::View* newView, toolkit::TransitionType style, double duration,
                                  bool keepFrame)
{
    if (!beforeAnimate(newView, keepFrame))
        return;
    toolkit::Transition transition(style);
    startTransition(transition, duration);
}

void TransitionView::startTransition(toolkit::Transition& transition, double duration)
{
    // Sent before the animation is added, so the container hears of the transition ahead of the
    // delegate callbacks.
    if (m_pView)
        m_pView->OnMessage(WM_TRANSBEGIN, 0, 0);
    transition.setDuration(duration);
    transition.setDelegate(this);
    // cancelTransition removes the animation by this same key.
    layer().addAnimation(transition, TRANSITION_KEY);
}

void TransitionView::cancelTransition()
{
    layer().removeAnimation(TRANSITION_KEY);
}

void TransitionView::animationDidStart(toolkit::Animation&)
{
    m_bAtAnimate = true;
    // The earlier touch setting is remembered so that a container whose touches were already off
    // does not have them switched on when the animation stops.
    wasEnabled = isUserInteractionEnabled();
    if (wasEnabled)
        setUserInteractionEnabled(false);
}

void TransitionView::animationDidStop(toolkit::Animation&, bool)
{
    m_bAtAnimate = false;
    if (wasEnabled)
        setUserInteractionEnabled(true);
    if (!m_pView)
        return;
    // The page is told first. Unless it overrides OnMessage, CView passes WM_TRANSSHOWN on to its
    // parent, this container, which then sees it just before WM_TRANSEND.
    if (m_pView->m_pCurPage)
        m_pView->m_pCurPage->OnMessage(WM_TRANSSHOWN, 0, 0);
    m_pView->OnMessage(WM_TRANSEND, msgParamOf(m_pView->m_pPrevPage), 0);
}

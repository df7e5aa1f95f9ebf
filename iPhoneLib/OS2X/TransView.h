// A container that shows one page at a time and moves the next page in with
// an animated transition: a push from one of the four sides, a flip or a
// page curl. Touches are off while an animation runs, and the start and end
// of every animation are reported as framework messages.
#ifndef IPHONELIB_OS2X_TRANSVIEW_H
#define IPHONELIB_OS2X_TRANSVIEW_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/Transition.h"

class TransitionView;

class CTransView : public CView
{
public:
    CTransView() = default;
    ~CTransView() override;

    // Builds the native container at rect and attaches it to parent (when
    // given); no background colour and no fade. Returns true.
    bool create(const TRECT& rect, CView* parent);
    // Moves page in with a transition of the given kind (1 to 4 push from
    // the right, left, top, bottom; 5, 6 flip from the left, right; 7, 8 curl
    // up, down; 9 no animation). Any other kind swaps nothing. The page is
    // recorded as current and its rectangle read back in every case; with
    // keepFrame false it is sized to the container. Returns true.
    bool transToView(int kind, CView* page, bool keepFrame);

    // Whether a transition is under way: from the moment it is started until
    // its end has been reported.
    bool isTransitioning() const;

    CView* getCurPage() const { return m_pCurPage; }
    CView* getPrevPage() const { return m_pPrevPage; }

protected:
    friend class TransitionView;

    toolkit::Ref<TransitionView> m_pTransView;
    CView* m_pCurPage = nullptr;
    CView* m_pPrevPage = nullptr;
    toolkit::TransitionType m_transType = toolkit::TransitionType::Push;
};

// The native container: holds the page on show, runs the animations as its
// own delegate and keeps touches off while one runs.
class TransitionView : public toolkit::View, public toolkit::AnimationDelegate, public PPeer
{
public:
    explicit TransitionView(toolkit::Rect frame = {});

    void setView(CView* view) override { m_pView = dynamic_cast<CTransView*>(view); }
    void setCurView(toolkit::View* view) { m_curView = toolkit::Ref<toolkit::View>(view); }
    toolkit::View* curView() const { return m_curView.get(); }
    bool isAnimating() const { return m_bAtAnimate; }
    // Also true between the start of a transition and its start callback,
    // which arrives through the run loop.
    bool isTransitioning() const;

    // Swaps the page's native view in unless an animation runs; answers
    // whether the swap should be animated (there was a page before).
    bool beforeAnimate(toolkit::View* newView, bool keepFrame);
    // Kinds 1 to 4: a layer transition of type and direction.
    void replaceSubview(toolkit::View* newView, toolkit::TransitionType type, toolkit::TransitionSubtype direction,
                        double duration, bool keepFrame);
    // Kinds 5 to 8: a view transition (flip or curl) of style.
    void AnimeSubview(toolkit::View* newView, toolkit::TransitionType style, double duration, bool keepFrame);
    void cancelTransition();

    void animationDidStart(toolkit::Animation& animation) override;
    void animationDidStop(toolkit::Animation& animation, bool finished) override;

private:
    // Sends WM_TRANSBEGIN and runs the transition on the layer.
    void startTransition(toolkit::Transition& transition, double duration);

    toolkit::Ref<toolkit::View> m_curView;
    bool m_bAtAnimate = false;
    bool wasEnabled = false;
    CTransView* m_pView = nullptr;
};

#endif

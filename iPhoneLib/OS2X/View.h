// The base of every view of the framework: a CView owns one native view (its
// peer), keeps a parent link of its own, and gives each view creation from an
// integer rectangle, showing and hiding, a skinned background image, and the
// two channels views talk through: commands passed up to the application
// object, and framework messages passed up to the root.
#ifndef IPHONELIB_OS2X_VIEW_H
#define IPHONELIB_OS2X_VIEW_H

#include "iPhoneLib/OS2X/func.h"

#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/AnimationDelegate.h"
#include "Platform/Toolkit/BasicAnimation.h"
#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/Timer.h"
#include "Platform/Toolkit/View.h"

#include "SysLib/util/StringData.h"

#include <cstdint>
#include <vector>

// A rectangle in the parent's coordinates, in points.
struct TRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    friend bool operator==(const TRECT&, const TRECT&) = default;
};

// The native frame of a rectangle: x = left, y = top, width = right - left,
// height = bottom - top.
toolkit::Rect frameFromRect(const TRECT& rect);
// The rectangle of a native frame, each edge truncated to an integer.
TRECT rectFromFrame(const toolkit::Rect& frame);

class CView;

// A native peer that reports to its CView through a plain back pointer.
// The CView clears the pointer when it goes, since the peer (held by its
// superview, a timer or an animation) may outlive it.
class PPeer
{
public:
    virtual void setView(CView* view) = 0;

protected:
    ~PPeer() = default;
};

// A peer that draws a background image its view names: the plain peer
// and a list's table. setBackImg hands the image to whichever it is.
class PBackImgPeer
{
public:
    // Loads the image: a full path, or a name tried in the skin directory
    // and then the default skin directory.
    virtual void setImg(const StringData& name, bool fullPath) = 0;

protected:
    ~PBackImgPeer() = default;
};

class CView
{
public:
    CView();
    // Wraps an existing native view (a list row's, for instance); with own
    // set the destructor also takes it off screen.
    CView(toolkit::View* native, CView* parent, bool own);
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    // Child views are not destroyed: each is owned by the code that made it.
    virtual ~CView();

    // Passes the command to the parent, or from the root to the application.
    virtual bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                           unsigned lparam);
    // Passes the message to the parent; the root keeps it. Returns true.
    virtual bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam);
    // Called last by create, so a derived view builds its content here.
    virtual void OnCreate();
    virtual void ChangeSkin(StringData skin);
    // The plain name of the most derived class ("MainView").
    virtual const char* viewName() const;

    // Builds the plain peer at rect, attaches it to parent (when given),
    // sets up the fade animation and calls OnCreate. Returns true.
    bool create(const TRECT& rect, CView* parent);

    bool addChildView(CView* child);
    // Re-attaches the native view in front of its siblings; false when it is
    // already visible or has no parent.
    bool showView();
    // Detaches the native view, keeping the parent link; false when hidden.
    bool hideView();
    // Fades the view out for good, over 0.8 s when animated.
    void hideAnimaView(bool animated);
    void moveView(const TRECT& rect);
    void Invalidate();
    toolkit::View* getView() const { return m_pNativeView.get(); }
    // Names the background image (a skin file name, or a full path) and
    // hands it to the peer when it draws one; used from the next redraw.
    void setBackImg(const StringData& name, bool fullPath);
    void SetBackColor(float red, float green, float blue, float alpha);
    // What a screen reader says of the view: its name, where its content
    // does not give one, and a hint of its state. Empty for none.
    void setAccessibilityLabel(const StringData& label);
    void setAccessibilityHint(const StringData& hint);

    // Sends the command to this view's own OnCommand with no parameters.
    bool SendCommand(const StringData& name, unsigned wparam, unsigned lparam);

    CView* getParent() const { return m_pParent; }
    const TRECT& getRect() const { return m_rect; }
    bool isVisible() const { return m_bVisible; }
    bool isFadeVisible() const { return m_bFadeVisible; }
    bool isAnimating() const { return m_bAnimating; }

protected:
    friend class PView;
    friend class CTransView;
    friend class TransitionView;

    CView* m_pParent = nullptr;
    TRECT m_rect = {0, 0, 0, 0};
    // The flags side by side, so that they share one word of every view.
    bool m_bVisible = true;
    bool m_bFadeVisible = true;
    bool m_bAnimating = false;
    bool m_bOwnNative = true;
    bool m_bBackImgFullPath = false;
    toolkit::Ref<toolkit::View> m_pNativeView;
    StringData m_backImgName;
    toolkit::Ref<toolkit::Timer> m_hideTimer;
    toolkit::Ref<toolkit::BasicAnimation> m_fadeAnim;
};

// The plain native peer: draws the background image and reports drawing
// and touches to its CView as framework messages. As the delegate of an
// alert or a sheet it keeps the pressed button on the dialog itself.
class PView : public toolkit::View,
              public toolkit::AnimationDelegate,
              public toolkit::AlertViewDelegate,
              public toolkit::ActionSheetDelegate,
              public PPeer,
              public PBackImgPeer
{
public:
    explicit PView(toolkit::Rect frame = {});

    // The owning view; null once it is gone, after which nothing is reported.
    void setView(CView* view) override { m_pView = view; }
    CView* getCView() const { return m_pView; }
    void setImg(const StringData& name, bool fullPath) override;
    bool hasBackImg() const { return m_backImg != nullptr; }
    void SetBackColor(float red, float green, float blue, float alpha);
    // The hide timer's callback: fades the view out at once.
    void onHide();

    void animationDidStart(toolkit::Animation& animation) override;
    void animationDidStop(toolkit::Animation& animation, bool finished) override;

    // The pressed button's index becomes the dialog's tag, the context its
    // owner reads once the dialog has closed.
    void alertViewClickedButtonAtIndex(toolkit::AlertView& alert, int index) override;
    void actionSheetClickedButtonAtIndex(toolkit::ActionSheet& sheet, int index) override;

protected:
    void draw(toolkit::GraphicsContext& context, toolkit::Rect rect) override;
    void touchEnded(const toolkit::Touch& touch) override;

private:
    toolkit::Ref<toolkit::Image> m_backImg;
    CView* m_pView = nullptr;
};

// Packs two coordinates into one word: x in the high 16 bits, y (cut to 16
// bits) in the low 16 bits, each truncated to an integer.
unsigned packPoint(float x, float y);

#endif

// The top bar of a screen: the title of the current navigation item and,
// with more than one item stacked, a back button whose press sends "popbar".
// Background and back button can be drawn from pictures of a skin file.
#ifndef IPHONELIB_OS2X_NAVBAR_H
#define IPHONELIB_OS2X_NAVBAR_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/AnimationDelegate.h"
#include "Platform/Toolkit/BasicAnimation.h"
#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/NavigationBar.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/Timer.h"

#include "SysLib/util/StringData.h"

#include <vector>

// A command attached to a navigation item.
struct CMD_ITEM {
    StringData dtCmd;
    std::vector<StringData> paramVec;
    CView* pView = nullptr;
};

class CNavBar;

// The bar's native peer and its own delegate.
class PNavBar : public toolkit::NavigationBar,
                public toolkit::NavigationBarDelegate,
                public toolkit::AnimationDelegate
{
public:
    explicit PNavBar(toolkit::Rect frame);

    // The owning bar; null once it is gone.
    void setNavBar(CNavBar* bar) { m_pNavBar = bar; }
    // Loads the background picture and the three back-button pieces named in
    // the file's "navbar" section; without the file, no pictures.
    void setSkinFile(const StringData& name);
    void setLastNavItemTitle(const StringData& title);
    // Pops the top item without sending "popbar".
    void popNavigationItemNoCommand();
    // The hide timer fired: hides the bar at once.
    void onHide();

    toolkit::Image* getBgImage() const { return m_bgImage.get(); }

    void animationDidStart(toolkit::Animation& animation) override;
    void animationDidStop(toolkit::Animation& animation, bool finished) override;

    // The user pressed the back button: refused while the bar fades or when
    // pops are not allowed; otherwise sends "popbar" and lets the item go.
    bool navigationBarShouldPopItem(toolkit::NavigationBar& bar, toolkit::NavigationItem& item) override;

protected:
    void drawBackground(toolkit::GraphicsContext& context, toolkit::Rect rect, toolkit::BarStyle style) override;
    void drawBackButtonBackground(toolkit::GraphicsContext& context, toolkit::Rect rect, toolkit::BarStyle style,
                                  toolkit::Pressed pressed) override;

private:
    CNavBar* m_pNavBar = nullptr;
    toolkit::Ref<toolkit::Image> m_bgImage;
    toolkit::Ref<toolkit::Image> m_returnLImage;
    toolkit::Ref<toolkit::Image> m_returnMImage;
    toolkit::Ref<toolkit::Image> m_returnRImage;
};

class CNavBar : public CView
{
public:
    CNavBar() = default;
    ~CNavBar() override;

    // Builds the black bar at rect, shown, and attaches it to parent (when
    // given). The flag has no effect. Returns true.
    bool create(TRECT rect, CView* parent, bool flag);
    // Gives the skin file name to the peer, which loads the pictures.
    bool setSkinFile(const StringData& name);
    // Pushes an item titled as given (not looked up), animated.
    void addNavItem(const StringData& title);
    // Retitles the topmost item; nothing when there is none.
    void setLastNavItemTitle(StringData title);
    // Fades the bar in over 0.8 s, or shows it at once.
    void showBar(bool animated);
    // Fades the bar out over 0.8 s, or hides it at once.
    void hideBar(bool animated);
    void disableAutoHide();
    // Takes the last record off the command stack into m_curCmd.
    void popItem();
    // Redraws with the pictures already loaded.
    void ChangeSkin(StringData skin) override;

    bool isBarShown() const { return m_bBarShown; }
    bool isBarAnimating() const { return m_bBarAnimating; }
    bool isPopAllowed() const { return m_bAllowPop; }
    void setAllowPop(bool allow) { m_bAllowPop = allow; }
    PNavBar* getNavBarView() const { return m_pNavBarView; }

private:
    friend class PNavBar;

    // Drops a pending hide timer so that it cannot fire.
    void cancelHideTimer();

    bool m_bBarShown = true;
    bool m_bBarAnimating = false;
    toolkit::Ref<toolkit::Timer> m_pBarHideTimer;
    CMD_ITEM m_curCmd;
    // Also the view's native view, which owns it.
    PNavBar* m_pNavBarView = nullptr;
    toolkit::Ref<toolkit::BasicAnimation> m_pBarFadeAnim;
    bool m_bAutoHide = false;
    std::vector<CMD_ITEM> m_cmdStack;
    bool m_bAllowPop = true;
};

#endif

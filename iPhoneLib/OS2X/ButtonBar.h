// The bottom tab bar: one tab per item of a content file, each with a
// localised title, a picture and an action; tapping a tab sends its action
// with the item's parameters up the view tree. A skin file names the bar's
// background picture.
#ifndef IPHONELIB_OS2X_BUTTONBAR_H
#define IPHONELIB_OS2X_BUTTONBAR_H

#include "iPhoneLib/OS2X/ContentView.h"

#include "Platform/Toolkit/AnimationDelegate.h"
#include "Platform/Toolkit/BasicAnimation.h"
#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/TabBar.h"
#include "Platform/Toolkit/Timer.h"

#include "SysLib/util/StringData.h"

#include <vector>

class CButtonBar;

// The bar's native peer and its own delegate.
class PButtonBar : public toolkit::TabBar, public toolkit::TabBarDelegate, public toolkit::AnimationDelegate
{
public:
    PButtonBar() = default;

    // The owning bar; set before init, null once the bar is gone.
    void setButtonBarView(CButtonBar* bar) { m_pButtonBarView = bar; }
    // Takes the frame and builds one tab per content item, tagged with the
    // item's index.
    void init(toolkit::Rect frame);
    // Loads the background picture named by "bottombar" / "backimg"; without
    // the skin file the bar has none and is drawn white.
    void setSkinFile(const StringData& name);
    // Highlights a tab; an index past the last tab does nothing.
    void setSelectIndex(int index);
    // The hide timers fired: hide the view, or fade the bar out at once.
    void onHide();
    void onHideBar();

    toolkit::Image* getBgImage() const { return m_bgImage.get(); }

    // A tab was tapped: sends its item's action with the item's parameters.
    void tabBarDidSelectItem(toolkit::TabBar& bar, toolkit::TabBarItem& item) override;
    void animationDidStart(toolkit::Animation& animation) override;
    void animationDidStop(toolkit::Animation& animation, bool finished) override;

protected:
    void draw(toolkit::GraphicsContext& context, toolkit::Rect rect) override;

private:
    toolkit::Ref<toolkit::TabBarItem> makeItem(int index) const;

    CButtonBar* m_pButtonBarView = nullptr;
    toolkit::Ref<toolkit::Image> m_bgImage;
    std::vector<toolkit::Ref<toolkit::TabBarItem>> m_itemList;
};

class CButtonBar : public CContentView
{
public:
    CButtonBar() = default;
    ~CButtonBar() override;

    // Loads the content file (when named), builds the bar and gives it the
    // skin file. Returns true.
    bool create(const TRECT& rect, CView* parent, const StringData& content, const StringData& skin);
    // Builds the native bar with a tab per item loaded so far. Returns true.
    bool create(TRECT rect, CView* parent);
    // Highlights a tab without sending its command.
    void setSelectIndex(int index);
    // Fades the bar out over 0.8 s, or at once.
    void hideBar(bool animated);
    // Detaches the bar; false when it is not shown or already detached.
    bool hideView();
    // Redraws only: the tabs are built once.
    void ChangeSkin(StringData skin) override;

    bool isBarShown() const { return m_bBarShown; }
    bool isBarAnimating() const { return m_bBarAnimating; }
    PButtonBar* getTabBarView() const { return m_pTabBarView; }

private:
    friend class PButtonBar;

    // Drops a pending hide timer so that it cannot fire.
    void cancelHideTimer();

    bool m_bBarShown = true;
    bool m_bBarAnimating = false;
    // Also the view's native view, which owns it.
    PButtonBar* m_pTabBarView = nullptr;
    toolkit::Ref<toolkit::Timer> m_pBarHideTimer;
    toolkit::Ref<toolkit::BasicAnimation> m_pBarFadeAnim;
};

#endif

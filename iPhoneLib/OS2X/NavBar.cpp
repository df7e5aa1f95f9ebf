/*
 * Draws a navigation bar from skin pictures and keeps its fading, hiding and back-button state in
 * step with the owning view. CNavBar holds the state and PNavBar, its native peer, does the
 * drawing and receives toolkit callbacks; each has a plain pointer to the other, and the peer's is
 * cleared when the CNavBar dies. A back press comes in through the peer, moves a record off the
 * CNavBar's command stack and goes out as a command. The fade callbacks set a flag that showing,
 * animated hiding and back presses check before acting.
 */
#include "iPhoneLib/OS2X/NavBar.h"

#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/BarFade.h"
#include "iPhoneLib/OS2X/Resource.h"

#include "Platform/Toolkit/GraphicsContext.h"

#include "SysLib/util/IniFile.h"

namespace {

// The picture a "navbar" key names, or null when the key is empty or the
// file cannot be loaded.
toolkit::Ref<toolkit::Image> loadNavBarImage(const IniFile& skin, const char* key)
{
    const StringData name = skin.getItemStr("navbar", key);
    if (name.isEmpty())
        return nullptr;
    return loadSkinImage(name);
}

} // namespace

PNavBar::PNavBar(toolkit::Rect frame) : toolkit::NavigationBar(frame) {}

void PNavBar::setSkinFile(const StringData& name)
{
    // Dropping the old pictures first means a skin file that is not found leaves the bar with the
    // toolkit's own look, not the previous skin's. The redraw is requested before the early
    // return, so it covers that case too.
    m_bgImage = nullptr;
    m_returnLImage = nullptr;
    m_returnMImage = nullptr;
    m_returnRImage = nullptr;
    setNeedsDisplay();
    const IniFile* skin = CApplication::instance()->getSkinFile(name);
    if (!skin)
        return;
    m_bgImage = loadNavBarImage(*skin, "backimg");
    m_returnLImage = loadNavBarImage(*skin, "returnLImg");
    m_returnMImage = loadNavBarImage(*skin, "returnMImg");
    m_returnRImage = loadNavBarImage(*skin, "returnRImg");
}

void PNavBar::drawBackground(toolkit::GraphicsContext& context, toolkit::Rect rect, toolkit::BarStyle style)
{
    if (!m_bgImage) {
        toolkit::NavigationBar::drawBackground(context, rect, style);
        return;
    }
    context.drawImage(*m_bgImage, rect);
}

void PNavBar::drawBackButtonBackground(toolkit::GraphicsContext& context, toolkit::Rect rect,
                                       toolkit::BarStyle style, toolkit::Pressed pressed)
{
    // The left piece decides for the whole button: without it the toolkit draws everything, even
    // if the other two pieces were loaded.
    if (!m_returnLImage) {
        toolkit::NavigationBar::drawBackButtonBackground(context, rect, style, pressed);
        return;
    }
    // The pieces are laid out in the button's own coordinates. Every piece
    // takes the left piece's height; the middle one stretches between the
    // two ends. The toolkit draws pictures upright, so no flip is needed.
    const toolkit::Size left = m_returnLImage->size();
    // A missing right piece counts as zero wide, so the middle runs to the edge. With a left piece
    // 10 wide, a right piece 12 wide and a button 100 wide, the right starts at 88 and the middle
    // covers 78 from x = 10.
    const float rightWidth = m_returnRImage ? m_returnRImage->size().width : 0;
    const float width = rect.width();
    context.saveState();
    context.translate(rect.x(), rect.y());
    context.drawImage(*m_returnLImage, {0, 0, left.width, left.height});
    if (m_returnRImage)
        context.drawImage(*m_returnRImage, {width - rightWidth, 0, rightWidth, left.height});
    if (m_returnMImage)
        context.drawImage(*m_returnMImage, {left.width, 0, width - left.width - rightWidth, left.height});
    context.restoreState();
}

bool PNavBar::navigationBarShouldPopItem(toolkit::NavigationBar&, toolkit::NavigationItem&)
{
    if (!m_pNavBar || m_pNavBar->m_bBarAnimating || !m_pNavBar->m_bAllowPop)
        return false;
    // The command's receiver may delete the bar: it is not touched after
    // the command (the toolkit keeps this peer alive to finish the pop).
    CNavBar* bar = m_pNavBar;
    // The record is already in m_curCmd when the receiver of the command runs.
    bar->popItem();
    bar->SendCommand("popbar", 0, 0);
    return true;
}

void PNavBar::setLastNavItemTitle(const StringData& title)
{
    if (toolkit::NavigationItem* item = topItem())
        item->setTitle(title.getData());
}

void PNavBar::popNavigationItemNoCommand()
{
    if (m_pNavBar)
        m_pNavBar->popItem();
    popItem(toolkit::Animated::Yes);
}

void PNavBar::onHide()
{
    if (!m_pNavBar)
        return;
    // The timer has just fired, so it is only let go, not invalidated. The hide is not animated
    // and therefore goes through even during a fade.
    m_pNavBar->m_pBarHideTimer = nullptr;
    m_pNavBar->hideBar(false);
}

void PNavBar::animationDidStart(toolkit::Animation&)
{
    if (m_pNavBar)
        m_pNavBar->m_bBarAnimating = true;
}

void PNavBar::animationDidStop(toolkit::Animation&, bool)
{
    if (m_pNavBar)
        m_pNavBar->m_bBarAnimating = false;
}

CNavBar::~CNavBar()
{
    // The peer can outlive this object, so both ways back into it are cut: the timer and the
    // peer's pointer. The peer still exists here because the base class releases its reference
    // only after this body.
    cancelHideTimer();
    if (m_pNavBarView)
        m_pNavBarView->setNavBar(nullptr);
}

bool CNavBar::create(TRECT rect, CView* parent, bool)
{
    m_rect = rect;
    toolkit::Ref<PNavBar> bar = toolkit::makeRef<PNavBar>(frameFromRect(rect));
    bar->setNavBar(this);
    bar->setBarStyle(toolkit::BarStyle::Black);
    bar->setAlpha(1);
    // As its own delegate the peer gets the back-button question in navigationBarShouldPopItem.
    bar->setDelegate(bar.get());
    m_pNavBarView = bar.get();
    m_pNativeView = bar;
    if (parent)
        parent->addChildView(this);
    m_pBarFadeAnim = makeBarFade(*bar);
    return true;
}

bool CNavBar::setSkinFile(const StringData& name)
{
    // create must have run first, as m_pNavBarView is null until then; the item methods and the
    // fades rely on the same.
    m_pNavBarView->setSkinFile(name);
    return true;
}

void CNavBar::addNavItem(const StringData& title)
{
    m_pNavBarView->pushItem(toolkit::makeRef<toolkit::NavigationItem>(title.getData()), toolkit::Animated::Yes);
}

void CNavBar::setLastNavItemTitle(StringData title) { m_pNavBarView->setLastNavItemTitle(title); }

void CNavBar::showBar(bool animated)
{
    if (m_bBarAnimating || m_bBarShown)
        return;
    cancelHideTimer();
    fadeBar(*m_pNavBarView, *m_pBarFadeAnim, 0, 1, animated);
    m_bBarShown = true;
}

void CNavBar::hideBar(bool animated)
{
    if (!m_bBarShown)
        return;
    // The pending timer is dropped even when the next check refuses the hide. An animated hide
    // during a fade is ignored, while an immediate one proceeds.
    cancelHideTimer();
    if (animated && m_bBarAnimating)
        return;
    fadeBar(*m_pNavBarView, *m_pBarFadeAnim, 1, 0, animated);
    m_bBarShown = false;
}

void CNavBar::disableAutoHide()
{
    if (!m_bAutoHide)
        return;
    m_bAutoHide = false;
    cancelHideTimer();
}

void CNavBar::popItem()
{
    // An empty stack leaves m_curCmd as it was, so it keeps the last record taken.
    if (m_cmdStack.empty())
        return;
    m_curCmd = std::move(m_cmdStack.back());
    m_cmdStack.pop_back();
}

void CNavBar::ChangeSkin(StringData) { Invalidate(); }

void CNavBar::cancelHideTimer()
{
    if (m_pBarHideTimer)
        m_pBarHideTimer->invalidate();
    m_pBarHideTimer = nullptr;
}

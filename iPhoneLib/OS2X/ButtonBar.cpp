/*
 * Shows a CButtonBar's items as a native tab bar and turns a selected tab back into a command.
 * CButtonBar has the item data and the shown state; PButtonBar is the native view, which reads the
 * items in init() and calls back through a pointer that is cleared when the CButtonBar goes. The
 * bar disappears through hideBar() or hideView(), and both cancel a pending hide timer.
 */
#include "iPhoneLib/OS2X/ButtonBar.h"

#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/BarFade.h"
#include "iPhoneLib/OS2X/Resource.h"

#include "Platform/Toolkit/GraphicsContext.h"

#include "SysLib/util/IniFile.h"
#include "SysLib/util/cpLog.h"

void PButtonBar::init(toolkit::Rect frame)
{
    setFrame(frame);
    m_itemList.clear();
    if (m_pButtonBarView) {
        for (int i = 0; i < m_pButtonBarView->getVectorSize(); ++i)
            m_itemList.push_back(makeItem(i));
    }
    setItems(m_itemList, toolkit::Animated::Yes);
    setDelegate(this);
}

// The index becomes the item's tag, by which tabBarDidSelectItem() later finds the action and
// parameters. A picture that fails to load leaves the item with its title only.
toolkit::Ref<toolkit::TabBarItem> PButtonBar::makeItem(int index) const
{
    // Only the first picture of an item is used.
    toolkit::Ref<toolkit::Image> image;
    const std::vector<StringData>& images = m_pButtonBarView->getItemImgVector(index);
    if (!images.empty()) {
        image = loadSkinImage(images[0]);
        if (!image)
            cpLog(3, "Load img err");
    }
    return toolkit::makeRef<toolkit::TabBarItem>(localizedText(m_pButtonBarView->getItemTitle(index)),
                                                 std::move(image), index);
}

void PButtonBar::setSkinFile(const StringData& name)
{
    const IniFile* skin = CApplication::instance()->getSkinFile(name);
    if (!skin) {
        cpLog(7, "pIniFile == NULL");
        // With no picture, draw() fills the bar with white.
        m_bgImage = nullptr;
    } else {
        // An empty name keeps the picture the bar has.
        const StringData picture = skin->getItemStr("bottombar", "backimg");
        if (!picture.isEmpty())
            m_bgImage = loadSkinImage(picture);
    }
    setNeedsDisplay();
}

void PButtonBar::draw(toolkit::GraphicsContext& context, toolkit::Rect rect)
{
    if (m_bgImage) {
        // Drawn at the picture's own size from the left edge, not stretched to rect.
        context.drawImage(*m_bgImage, {{0, rect.y()}, m_bgImage->size()});
        return;
    }
    context.setFillColor(toolkit::Color::white(1));
    context.fillRect(rect);
}

void PButtonBar::tabBarDidSelectItem(toolkit::TabBar&, toolkit::TabBarItem& item)
{
    if (!m_pButtonBarView)
        return;
    const int tag = item.tag();
    m_pButtonBarView->OnCommand(m_pButtonBarView->getItemAction(tag), m_pButtonBarView->getItemParam(tag), 0, 0);
}

void PButtonBar::setSelectIndex(int index)
{
    // The cast lets one comparison reject both ends: -1 becomes a huge number.
    if (static_cast<unsigned>(index) < m_itemList.size())
        setSelectedItem(m_itemList[index].get());
}

void PButtonBar::onHide()
{
    if (!m_pButtonBarView)
        return;
    // Cleared first, so cancelHideTimer(), reached through hideView(), finds nothing to
    // invalidate.
    m_pButtonBarView->m_pBarHideTimer = nullptr;
    m_pButtonBarView->hideView();
}

void PButtonBar::onHideBar()
{
    if (!m_pButtonBarView)
        return;
    m_pButtonBarView->m_pBarHideTimer = nullptr;
    m_pButtonBarView->hideBar(false);
}

void PButtonBar::animationDidStart(toolkit::Animation&)
{
    if (m_pButtonBarView)
        m_pButtonBarView->m_bBarAnimating = true;
}

void PButtonBar::animationDidStop(toolkit::Animation&, bool)
{
    if (m_pButtonBarView)
        m_pButtonBarView->m_bBarAnimating = false;
}

CButtonBar::~CButtonBar()
{
    cancelHideTimer();
    // The native bar may be held elsewhere and live on; with a null pointer its callbacks return
    // early.
    if (m_pTabBarView)
        m_pTabBarView->setButtonBarView(nullptr);
}

bool CButtonBar::create(const TRECT& rect, CView* parent, const StringData& content, const StringData& skin)
{
    // Content goes first because creating the bar reads the items.
    if (!content.isEmpty())
        setContent(content);
    create(rect, parent);
    m_pTabBarView->setSkinFile(skin);
    return true;
}

bool CButtonBar::create(TRECT rect, CView* parent)
{
    toolkit::Ref<PButtonBar> bar = toolkit::makeRef<PButtonBar>();
    // Must precede init(), which builds no items without it.
    bar->setButtonBarView(this);
    bar->init(frameFromRect(rect));
    m_pTabBarView = bar.get();
    m_pNativeView = bar;
    if (parent)
        parent->addChildView(this);
    m_rect = rect;
    m_pBarFadeAnim = makeBarFade(*bar);
    return true;
}

void CButtonBar::setSelectIndex(int index)
{
    if (!m_pTabBarView) {
        cpLog(3, "the CButtonBar is not create");
        return;
    }
    m_pTabBarView->setSelectIndex(index);
}

void CButtonBar::hideBar(bool animated)
{
    // A bar already hidden or still fading ignores the request.
    if (!m_bBarShown || m_bBarAnimating)
        return;
    cancelHideTimer();
    fadeBar(*m_pTabBarView, *m_pBarFadeAnim, 1, 0, animated);
    m_bBarShown = false;
}

bool CButtonBar::hideView()
{
    // If the base class refuses, the timer and the shown state stay as they were.
    if (!m_bBarShown || !CView::hideView())
        return false;
    cancelHideTimer();
    m_bBarShown = false;
    return true;
}

void CButtonBar::ChangeSkin(StringData) { Invalidate(); }

void CButtonBar::cancelHideTimer()
{
    if (m_pBarHideTimer)
        m_pBarHideTimer->invalidate();
    m_pBarHideTimer = nullptr;
}

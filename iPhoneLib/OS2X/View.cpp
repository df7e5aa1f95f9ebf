#include "iPhoneLib/OS2X/View.h"

#include "iPhoneLib/OS2X/Application.h"

#include "Platform/Toolkit/GraphicsContext.h"

#include "SysLib/util/VFile.h"
#include "SysLib/util/cpLog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace {

// The fade of hideAnimaView: 0.8 s once, not reversed.
constexpr double FADE_DURATION = 0.8;
const char* const FADE_KEY = "animateOpacity";

// The class name without namespaces: "(anonymous namespace)::Page" -> "Page".
std::string plainClassName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must release it with
    // std::free.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name;
    if (status == 0 && demangled) {
        name = demangled.get();
    } else {
        // Not demangled: the mangled name of a class at namespace scope is
        // its length digits followed by the name.
        name = type.name();
        // For example, "4Page" becomes "Page".
        name.erase(0, name.find_first_not_of("0123456789"));
    }
    // The search for the last "::" goes no further than the first '<', which leaves qualifiers
    // inside template arguments alone: "ns::List<ns::Row>" becomes "List<ns::Row>". Without a '<',
    // find gives npos and the whole name is searched.
    const std::string::size_type scope = name.rfind("::", name.find('<'));
    if (scope != std::string::npos)
        name.erase(0, scope + 2);
    return name;
}

} // namespace

toolkit::Rect frameFromRect(const TRECT& rect)
{
    return toolkit::Rect(static_cast<float>(rect.left), static_cast<float>(rect.top),
                         static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
}

TRECT rectFromFrame(const toolkit::Rect& frame)
{
    // The edges are truncated, not the size: x 10.6 with width 20.6 gives left 10 and right 31, so
    // the rectangle is 21 wide.
    return TRECT{static_cast<int32_t>(frame.x()), static_cast<int32_t>(frame.y()),
                 static_cast<int32_t>(frame.maxX()), static_cast<int32_t>(frame.maxY())};
}

unsigned packPoint(float x, float y)
{
    // The point (10.9, 20.2) packs to 0x000A0014. The mask keeps a negative y out of the bits of
    // x: -1 becomes 0xFFFF in the low half.
    return (static_cast<unsigned>(static_cast<int>(x)) << 16) | (static_cast<unsigned>(static_cast<int>(y)) & 0xFFFFu);
}

CView::CView() = default;

CView::CView(toolkit::View* native, CView* parent, bool own)
    : m_pParent(parent), m_bOwnNative(own), m_pNativeView(native)
{
}

CView::~CView()
{
    // The peer, its timer and its animations may outlive this view; they must
    // not report to it any more.
    if (auto* peer = dynamic_cast<PPeer*>(m_pNativeView.get()))
        peer->setView(nullptr);
    if (m_hideTimer)
        m_hideTimer->invalidate();
    if (m_bOwnNative && m_pNativeView)
        m_pNativeView->removeFromSuperview();
}

bool CView::create(const TRECT& rect, CView* parent)
{
    m_rect = rect;
    auto peer = toolkit::makeRef<PView>(frameFromRect(rect));
    peer->setView(this);
    // A name given to setBackImg before create could only be stored, as there was no peer to load
    // it; it is applied here.
    if (!m_backImgName.isEmpty())
        peer->setImg(m_backImgName, m_bBackImgFullPath);
    peer->SetBackColor(0, 0, 0, 1);
    m_pNativeView = peer;
    if (parent)
        parent->addChildView(this);

    m_fadeAnim = toolkit::makeRef<toolkit::BasicAnimation>("opacity");
    // The peer's start and stop callbacks keep m_bAnimating in step with the fade.
    m_fadeAnim->setDelegate(peer.get());
    m_fadeAnim->setDuration(FADE_DURATION);
    m_fadeAnim->setRepeatCount(1);
    m_fadeAnim->setAutoreverses(false);

    OnCreate();
    return true;
}

bool CView::addChildView(CView* child)
{
    // If either side has no native view yet, only the parent link is made.
    if (m_pNativeView && child->m_pNativeView)
        m_pNativeView->addSubview(*child->m_pNativeView);
    child->m_pParent = this;
    return true;
}

bool CView::showView()
{
    // m_bVisible starts true and hideView clears it, so calling this on a view that was not hidden
    // returns false and does not bring it to the front.
    if (m_bVisible || !m_pParent)
        return false;
    if (m_pParent->m_pNativeView && m_pNativeView)
        m_pParent->m_pNativeView->addSubview(*m_pNativeView);
    m_bVisible = true;
    return true;
}

bool CView::hideView()
{
    if (!m_bVisible)
        return false;
    if (m_pNativeView)
        m_pNativeView->removeFromSuperview();
    m_bVisible = false;
    return true;
}

void CView::hideAnimaView(bool animated)
{
    // The fade has its own flag: afterwards the native view is still attached with alpha 0, and
    // isVisible() is unchanged. A call during a running fade, or after one, does nothing.
    if (!m_bFadeVisible || m_bAnimating)
        return;
    m_hideTimer = nullptr;
    if (m_pNativeView) {
        toolkit::Layer& layer = m_pNativeView->layer();
        if (animated && m_fadeAnim) {
            m_fadeAnim->setFromValue(1.0f);
            m_fadeAnim->setToValue(0.0f);
            layer.addAnimation(*m_fadeAnim, FADE_KEY);
        } else {
            layer.removeAllAnimations();
        }
        // The alpha drops to 0 at once while the animation shows the way from 1 to 0 on the layer;
        // without this the view would reappear when the animation ends.
        m_pNativeView->setAlpha(0);
    }
    m_bFadeVisible = false;
}

void CView::moveView(const TRECT& rect)
{
    if (m_pNativeView)
        m_pNativeView->setFrame(frameFromRect(rect));
    m_rect = rect;
}

void CView::Invalidate()
{
    if (m_pNativeView)
        m_pNativeView->setNeedsDisplay();
}

void CView::setBackImg(const StringData& name, bool fullPath)
{
    m_backImgName = name;
    m_bBackImgFullPath = fullPath;
    // A native view that draws no background image, such as TransitionView, fails the cast, and
    // the name is just kept.
    if (auto* peer = dynamic_cast<PBackImgPeer*>(m_pNativeView.get()))
        peer->setImg(name, fullPath);
}

void CView::SetBackColor(float red, float green, float blue, float alpha)
{
    if (m_pNativeView)
        m_pNativeView->setBackgroundColor(toolkit::Color::rgba(red, green, blue, alpha));
}

void CView::setAccessibilityLabel(const StringData& label)
{
    if (m_pNativeView)
        m_pNativeView->setAccessibilityLabel(label.getData());
}

void CView::setAccessibilityHint(const StringData& hint)
{
    if (m_pNativeView)
        m_pNativeView->setAccessibilityHint(hint.getData());
}

bool CView::SendCommand(const StringData& name, unsigned wparam, unsigned lparam)
{
    return OnCommand(name, {}, wparam, lparam);
}

bool CView::OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam, unsigned lparam)
{
    if (m_pParent)
        return m_pParent->OnCommand(name, std::move(params), wparam, lparam);
    // GlobalGetApp does not create the application object, so a command sent before it exists ends
    // here with false.
    if (CApplication* app = GlobalGetApp())
        return app->OnCommand(name, std::move(params), wparam, lparam);
    return false;
}

bool CView::OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam)
{
    if (m_pParent)
        m_pParent->OnMessage(msg, wparam, lparam);
    return true;
}

void CView::OnCreate() {}

void CView::ChangeSkin(StringData) {}

const char* CView::viewName() const
{
    // One name per class, shared by all its views (a list has thousands);
    // a map's entries stay where they are, so the text outlives every view.
    static std::unordered_map<std::type_index, std::string> names;
    auto [entry, inserted] = names.try_emplace(typeid(*this));
    if (inserted)
        entry->second = plainClassName(typeid(*this));
    return entry->second.c_str();
}

PView::PView(toolkit::Rect frame) : toolkit::View(frame) {}

void PView::setImg(const StringData& name, bool fullPath)
{
    StringData path = name;
    if (!fullPath) {
        CApplication* app = CApplication::instance();
        path = app->getSkinDir() + name;
        // Only the first directory is checked. If the default one has no such file either, the
        // load below fails, m_backImg is left null and draw skips the image.
        if (!VFile::isFileExist(path))
            path = app->getDefaultSkinDir() + name;
    }
    m_backImg = toolkit::Image::fromFile(path.getData());
    if (!m_backImg) {
        cpLog(7, "Back img err");
        cpLog(7, "Set back img %s err", path.getData());
    }
}

void PView::SetBackColor(float red, float green, float blue, float alpha)
{
    setBackgroundColor(toolkit::Color::rgba(red, green, blue, alpha));
}

void PView::onHide()
{
    if (!m_pView)
        return;
    // hideAnimaView also drops the timer, but only past its early return. Clearing it here lets go
    // of the fired timer even if the view is already faded or animating.
    m_pView->m_hideTimer = nullptr;
    m_pView->hideAnimaView(false);
}

void PView::animationDidStart(toolkit::Animation&)
{
    if (m_pView)
        m_pView->m_bAnimating = true;
}

void PView::animationDidStop(toolkit::Animation&, bool)
{
    if (m_pView)
        m_pView->m_bAnimating = false;
}

void PView::alertViewClickedButtonAtIndex(toolkit::AlertView& alert, int index)
{
    alert.setTag(index);
}

void PView::actionSheetClickedButtonAtIndex(toolkit::ActionSheet& sheet, int index)
{
    sheet.setTag(index);
}

void PView::draw(toolkit::GraphicsContext& context, toolkit::Rect rect)
{
    // The image goes first so that whatever the view paints in answer to WM_PAINT lies on top of
    // it.
    if (m_backImg)
        context.drawImage(*m_backImg, rect);
    if (m_pView)
        m_pView->OnMessage(WM_PAINT, packPoint(rect.x(), rect.y()), packPoint(rect.maxX(), rect.maxY()));
}

void PView::touchEnded(const toolkit::Touch& touch)
{
    if (!m_pView)
        return;
    const toolkit::Point point = touch.locationIn(*this);
    // The view's address travels with the message, so a parent that receives it up the chain can
    // tell which view was touched. The point is in the peer's own coordinates.
    m_pView->OnMessage(WM_TOUCHUP, msgParamOf(m_pView),
                       packPoint(point.x, point.y));
}

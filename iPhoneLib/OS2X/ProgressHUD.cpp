#include "iPhoneLib/OS2X/ProgressHUD.h"

#include "iPhoneLib/OS2X/Resource.h"

#include "Platform/Toolkit/GraphicsContext.h"

#include "SysLib/util/cpLog.h"

namespace {

constexpr float INDICATOR_SIZE = 30;
// The indicator sits this far above the middle, leaving room for the text.
constexpr float INDICATOR_RISE = 10;
constexpr float CORNER_RADIUS = 10;
constexpr float TEXT_OFFSET = 22;
constexpr float TEXT_HEIGHT = 25;
constexpr float HUD_FONT_SIZE = 20;

toolkit::Rect indicatorFrame(toolkit::Size size)
{
    // For a 100 x 80 view this gives x = 35 and y = 15, so the indicator ends at y = 45.
    return {(size.width - INDICATOR_SIZE) * 0.5f, (size.height - INDICATOR_SIZE) * 0.5f - INDICATOR_RISE,
            INDICATOR_SIZE, INDICATOR_SIZE};
}

// A closed path round the rectangle (0, 0, w, h) with rounded corners,
// starting at the middle of the top edge.
void addRoundedRect(toolkit::GraphicsContext& context, float w, float h)
{
    context.beginPath();
    context.moveTo({w / 2, 0});
    context.addArcToPoint({w, 0}, {w, h / 2}, CORNER_RADIUS);
    context.addArcToPoint({w, h}, {w / 2, h}, CORNER_RADIUS);
    context.addArcToPoint({0, h}, {0, h / 2}, CORNER_RADIUS);
    context.addArcToPoint({0, 0}, {w, 0}, CORNER_RADIUS);
    context.closePath();
}

} // namespace

PProgressHUD::PProgressHUD(toolkit::Rect frame)
    : toolkit::View(frame),
      indicator(toolkit::makeRef<toolkit::ActivityIndicator>(indicatorFrame(frame.size),
                                                                 toolkit::ActivityIndicatorStyle::WhiteLarge))
{
    setBackgroundColor(toolkit::Color::white(1, 0));
    // It only shows that work goes on: a tap reaches what lies under it, and
    // a screen reader says its text as it shows.
    setUserInteractionEnabled(false);
    setAccessibilityAnnounced(true);
    addSubview(*indicator);
}

void PProgressHUD::setText(const std::string& newText)
{
    text = newText;
    setNeedsDisplay();
}

void PProgressHUD::startWaitAnimation() { indicator->startAnimating(); }

void PProgressHUD::stopWaitAnimation() { indicator->stopAnimating(); }

void PProgressHUD::SetBackColor(float red, float green, float blue, float alpha)
{
    m_nRed = red;
    m_nGreen = green;
    m_nBlue = blue;
    m_nAlpha = alpha;
    setNeedsDisplay();
}

void PProgressHUD::draw(toolkit::GraphicsContext& context, toolkit::Rect rect)
{
    const float w = rect.width();
    const float h = rect.height();
    context.setFillColor(toolkit::Color::rgba(m_nRed, m_nGreen, m_nBlue, m_nAlpha));
    addRoundedRect(context, w, h);
    context.fillPath();
    if (text.empty())
        return;
    context.setFillColor(toolkit::Color::white(1));
    // The text starts 2 points below the indicator at any height: in a view 80 high it begins at
    // 25 + 22 = 47, and the indicator ends at 45.
    context.drawText(text, {0, (h - INDICATOR_SIZE) * 0.5f + TEXT_OFFSET, w, TEXT_HEIGHT},
                     toolkit::Font::named("Helvetica", HUD_FONT_SIZE), toolkit::LineBreakMode::WordWrap,
                     toolkit::TextAlignment::Center);
}

CProgressHUD::~CProgressHUD() { cpLog(7, "delete CProgressHUD"); }

void CProgressHUD::create(const TRECT& rect, CView* parent, bool show)
{
    toolkit::Ref<PProgressHUD> hud = toolkit::makeRef<PProgressHUD>(frameFromRect(rect));
    m_pHudView = hud.get();
    m_pNativeView = hud;
    m_rect = rect;
    m_pParent = parent;
    m_bVisible = show;
    if (show && parent)
        parent->addChildView(this);
}

bool CProgressHUD::startWaitAnimation()
{
    // The key is looked up again on each start, which is why a new key shows only from the next
    // one. create must have been called before.
    m_pHudView->setText(localizedText(m_hudText));
    m_pHudView->startWaitAnimation();
    return showView();
}

bool CProgressHUD::stopWaitAnimation()
{
    m_pHudView->stopWaitAnimation();
    return hideView();
}

void CProgressHUD::SetBackColor(float red, float green, float blue, float alpha)
{
    // A colour given before create is dropped, not remembered.
    if (m_pHudView)
        m_pHudView->SetBackColor(red, green, blue, alpha);
}

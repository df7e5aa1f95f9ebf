/*
 * Paints one line of text onto the current graphics context when WM_PAINT arrives, taking the
 * rectangle from the two words of the message. The setters only store values, which the next paint
 * picks up. An empty text or a missing context draws nothing.
 */
#include "iPhoneLib/OS2X/TitleView.h"

#include "iPhoneLib/OS2X/Resource.h"

#include "Platform/Toolkit/GraphicsContext.h"

#include <cstdint>

namespace {

std::uint32_t high16(MSGPARAM word) { return static_cast<std::uint32_t>(word >> 16) & 0xFFFFu; }
std::uint32_t low16(MSGPARAM word) { return static_cast<std::uint32_t>(word) & 0xFFFFu; }

// The painted rectangle as the plain view packs it: left and top in wparam,
// right and bottom in lparam. Width and height are unsigned 32-bit
// differences, as the words carry them.
toolkit::Rect paintRect(MSGPARAM wparam, MSGPARAM lparam)
{
    // With wparam 0x000A0014 and lparam 0x006E0032, x is 10 and y is 20; the width is 110 - 10 =
    // 100 and the height 50 - 20 = 30.
    const std::uint32_t x = high16(wparam);
    const std::uint32_t y = low16(wparam);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(high16(lparam) - x),
            static_cast<float>(low16(lparam) - y)};
}

} // namespace

void CTitleView::SetText(StringData text, float first, float second)
{
    m_text = std::move(text);
    m_fValue1 = first;
    m_fValue2 = second;
}

void CTitleView::SetTextColor(float red, float green, float blue, float alpha)
{
    m_nRed = red;
    m_nGreen = green;
    m_nBlue = blue;
    m_nAlpha = alpha;
}

void CTitleView::SetFontSize(int size) { m_nFontSize = size; }

bool CTitleView::OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam)
{
    if (msg != WM_PAINT || m_text.isEmpty())
        return true;
    toolkit::GraphicsContext* context = toolkit::GraphicsContext::current();
    if (!context)
        return true;
    // The state is saved around the drawing so that the text colour does not carry over to
    // whatever is drawn next.
    context->saveState();
    context->setFillColor(toolkit::Color::rgba(m_nRed, m_nGreen, m_nBlue, m_nAlpha));
    context->drawText(localizedText(m_text), paintRect(wparam, lparam),
                      toolkit::Font::boldSystem(static_cast<float>(m_nFontSize)),
                      toolkit::LineBreakMode::MiddleTruncation, toolkit::TextAlignment::Center);
    context->restoreState();
    return true;
}

#include "iPhoneLib/OS2X/LabelView.h"

#include "iPhoneLib/OS2X/Resource.h"

bool CLabelView::create(const TRECT& rect, CView* parent)
{
    m_rect = rect;
    toolkit::Ref<PLabelView> label = toolkit::makeRef<PLabelView>(frameFromRect(rect));
    m_pLabel = label.get();
    m_pNativeView = label;
    if (parent)
        parent->addChildView(this);
    m_nFontSize = TEXT_FONT_SIZE;
    m_fontName = TEXT_FONT_NAME;
    m_nLines = 0;
    m_nAlignment = 0;
    m_pFont = toolkit::Font::named(TEXT_FONT_NAME, TEXT_FONT_SIZE);
    m_pLabel->setFont(m_pFont);
    m_pLabel->setNumberOfLines(m_nLines);
    m_pLabel->setTextAlignment(static_cast<toolkit::TextAlignment>(m_nAlignment));
    return true;
}

void CLabelView::setText(const StringData& text) { m_pLabel->setText(std::string(text.getData(), text.length())); }

void CLabelView::setFontSize(int size)
{
    m_nFontSize = size;
    m_pFont = toolkit::Font::named(m_fontName.getData(), static_cast<float>(size));
    m_pLabel->setFont(m_pFont);
}

void CLabelView::setTextColor(float red, float green, float blue, float alpha)
{
    m_pLabel->setTextColor(toolkit::Color::rgba(red, green, blue, alpha));
}

void CLabelView::setTextAlignment(UITextAlignment align)
{
    m_nAlignment = align;
    m_pLabel->setTextAlignment(static_cast<toolkit::TextAlignment>(align));
}

/*
 * Wraps the toolkit's label: create has to come first, since the setters work on the label it
 * makes.
 */
#include "iPhoneLib/OS2X/LabelView.h"

#include "iPhoneLib/OS2X/Resource.h"

bool CLabelView::create(const TRECT& rect, CView* parent)
{
    m_rect = rect;
    toolkit::Ref<PLabelView> label = toolkit::makeRef<PLabelView>(frameFromRect(rect));
    m_pLabel = label.get();
    // This reference keeps the label alive after the local one goes; m_pLabel is only a plain
    // pointer.
    m_pNativeView = label;
    if (parent)
        parent->addChildView(this);
    m_pLabel->setFont(toolkit::Font::named(TEXT_FONT_NAME, TEXT_FONT_SIZE));
    m_pLabel->setNumberOfLines(0);
    m_pLabel->setTextAlignment(toolkit::TextAlignment::Left);
    return true;
}

// Passing the length keeps text that follows a zero byte.
void CLabelView::setText(const StringData& text) { m_pLabel->setText(std::string(text.getData(), text.length())); }

void CLabelView::setFontSize(int size)
{
    toolkit::Font font = m_pLabel->font();
    font.size = static_cast<float>(size);
    m_pLabel->setFont(font);
}

void CLabelView::setTextColor(float red, float green, float blue, float alpha)
{
    m_pLabel->setTextColor(toolkit::Color::rgba(red, green, blue, alpha));
}

void CLabelView::setTextAlignment(UITextAlignment align)
{
    // The cast relies on both types using the same numbers.
    m_pLabel->setTextAlignment(static_cast<toolkit::TextAlignment>(align));
}

/*
 * Keeps a text and its styling as observable properties of a view; no drawing happens here. Each
 * setter passes its field, the new value and a property name to updateProperty, and inspect
 * reports the same fields under the same names, so the two sets of names have to be changed
 * together.
 */
#include "Platform/Toolkit/Label.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

Label::Label(Rect frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::white(1));
}

void Label::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("text", m_text);
    properties.add("font", m_font);
    properties.add("textColor", m_textColor);
    properties.add("textAlignment", static_cast<int>(m_alignment));
    properties.add("numberOfLines", m_numberOfLines);
    properties.add("lineBreakMode", static_cast<int>(m_lineBreak));
}

void Label::setText(std::string text)
{
    updateProperty(m_text, std::move(text), "text");
}

void Label::setFont(Font font)
{
    updateProperty(m_font, font, "font");
}

void Label::setTextColor(Color color)
{
    updateProperty(m_textColor, color, "textColor");
}

void Label::setTextAlignment(TextAlignment alignment)
{
    updateProperty(m_alignment, alignment, "textAlignment");
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, which lifts the fixed limit: -3 is stored as 0.
    updateProperty(m_numberOfLines, lines < 0 ? 0 : lines, "numberOfLines");
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    updateProperty(m_lineBreak, mode, "lineBreakMode");
}

} // namespace toolkit

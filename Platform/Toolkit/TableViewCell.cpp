/*
 * Holds what a table row shows and reports it through inspect(). The setters hand the field, the
 * new value and a property name to updateProperty(); inspect() lists the same names, so a renamed
 * property must change in both places. The content view is created with the cell and takes its
 * size again in layoutSubviews().
 */
#include "Platform/Toolkit/TableViewCell.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

TableViewCell::TableViewCell(Rect frame) : View(frame), m_contentView(makeRef<View>(Rect({0, 0}, frame.size)))
{
    setBackgroundColor(Color::white(1));
    addSubview(*m_contentView);
}

void TableViewCell::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("text", m_text);
    properties.add("textColor", m_textColor);
    properties.add("font", m_font);
    // A cell without an image still reports the property, with a default ImageFile.
    properties.add("image", m_image ? m_image->file() : ImageFile());
    properties.add("accessoryType", static_cast<int>(m_accessory));
    properties.add("selectionStyle", static_cast<int>(m_selectionStyle));
    properties.add("selected", m_selected);
    properties.add("contentView", static_cast<std::int64_t>(m_contentView->id()));
}

void TableViewCell::setText(std::string text)
{
    updateProperty(m_text, std::move(text), "text");
}

void TableViewCell::setTextColor(Color color)
{
    updateProperty(m_textColor, color, "textColor");
}

void TableViewCell::setFont(Font font)
{
    updateProperty(m_font, font, "font");
}

void TableViewCell::setImage(Ref<Image> image)
{
    updateProperty(m_image, std::move(image), "image");
}

void TableViewCell::setAccessoryType(CellAccessoryType type)
{
    updateProperty(m_accessory, type, "accessoryType");
}

void TableViewCell::setSelectionStyle(CellSelectionStyle style)
{
    updateProperty(m_selectionStyle, style, "selectionStyle");
}

void TableViewCell::setSelected(bool selected)
{
    updateProperty(m_selected, selected, "selected");
}

} // namespace toolkit

namespace toolkit {

void TableViewCell::layoutSubviews()
{
    // The origin is zero because the frame is in the cell's own coordinates, wherever the row lies
    // in the table.
    m_contentView->setFrame({{0, 0}, bounds().size});
}

} // namespace toolkit

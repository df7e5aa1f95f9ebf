// One row of a table: a text with its colour and font, an image, an
// accessory, a selection style, and a content view for views of one's own.
#pragma once

#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/Image.h"
#include "Platform/Toolkit/View.h"

#include <string>

namespace toolkit {

enum class CellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };
enum class CellSelectionStyle { None = 0, Blue = 1, Gray = 2 };

class TableViewCell : public View {
public:
    explicit TableViewCell(Rect frame = {});

    const char* kindName() const override { return "TableViewCell"; }
    void inspect(PropertyList& properties) const override;

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    const Font& font() const { return m_font; }
    void setFont(Font font);
    Image* image() const { return m_image.get(); }
    void setImage(Ref<Image> image);

    CellAccessoryType accessoryType() const { return m_accessory; }
    void setAccessoryType(CellAccessoryType type);
    CellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(CellSelectionStyle style);
    // Selected rows show highlighted unless the selection style is None.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // Spans the cell; views added here move and go with it.
    View& contentView() const { return *m_contentView; }

protected:
    void layoutSubviews() override;

private:
    std::string m_text;
    Color m_textColor = Color::black();
    Font m_font = Font::boldSystem(20);
    Ref<Image> m_image;
    CellAccessoryType m_accessory = CellAccessoryType::None;
    CellSelectionStyle m_selectionStyle = CellSelectionStyle::Blue;
    bool m_selected = false;
    Ref<View> m_contentView;
};

} // namespace toolkit

// A push button: a title, an image and a background image per control state
// (each falling back to the normal state's), a title font and colour.
// Releasing it inside sends TouchUpInside.
#pragma once

#include "Platform/Toolkit/Control.h"
#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/Image.h"

#include <map>
#include <string>

namespace toolkit {

enum class ButtonType { Custom = 0, RoundedRect = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {}) : Control(frame), m_type(type) {}

    const char* kindName() const override { return "Button"; }
    void inspect(PropertyList& properties) const override;

    ButtonType buttonType() const { return m_type; }

    void setTitle(std::string title, ControlState state = ControlState::Normal);
    void setImage(Ref<Image> image, ControlState state = ControlState::Normal);
    void setBackgroundImage(Ref<Image> image, ControlState state = ControlState::Normal);
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    // The value for `state`, or the normal state's when none was set for it.
    std::string title(ControlState state = ControlState::Normal) const;
    Image* image(ControlState state = ControlState::Normal) const;
    Image* backgroundImage(ControlState state = ControlState::Normal) const;
    Color titleColor(ControlState state = ControlState::Normal) const;

    const Font& font() const { return m_font; }
    void setFont(Font font);

private:
    template <class Map>
    static auto forState(const Map& values, ControlState state) -> const typename Map::mapped_type*;

    ButtonType m_type;
    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Ref<Image>> m_images;
    std::map<ControlState, Ref<Image>> m_backgroundImages;
    std::map<ControlState, Color> m_titleColors;
    Font m_font = Font::boldSystem(15);
};

} // namespace toolkit

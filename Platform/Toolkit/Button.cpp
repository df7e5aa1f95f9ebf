/*
 * Stores a button's titles, images and title colours in maps keyed by control state. The getters
 * share forState() and its fallback to the normal state, so inspect() lists what applies in the
 * button's present state rather than the whole maps. The font is a single value for all states.
 */
#include "Platform/Toolkit/Button.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

// Gives the state's own entry, else the one for Normal, else nullptr. With a title set only for
// Normal, each other state gets that title. The pointer leads into the map, so it holds only while
// the entry stays there.
template <class Map>
auto Button::forState(const Map& values, ControlState state) -> const typename Map::mapped_type*
{
    auto it = values.find(state);
    if (it == values.end())
        it = values.find(ControlState::Normal);
    return it == values.end() ? nullptr : &it->second;
}

void Button::inspect(PropertyList& properties) const
{
    Control::inspect(properties);
    const ControlState shown = state();
    properties.add("buttonType", static_cast<int>(m_type));
    properties.add("title", title(shown));
    properties.add("titleColor", titleColor(shown));
    properties.add("font", m_font);
    Image* shownImage = image(shown);
    Image* shownBackground = backgroundImage(shown);
    // A missing image is listed as an empty ImageFile, so the property is present either way.
    properties.add("image", shownImage ? shownImage->file() : ImageFile());
    properties.add("backgroundImage", shownBackground ? shownBackground->file() : ImageFile());
}

void Button::setTitle(std::string title, ControlState state)
{
    // An empty title is still an entry: it gives that state no text instead of falling back to
    // Normal's title.
    m_titles[state] = std::move(title);
    // Reported on each call, even when the state set is not the one shown now.
    propertyChanged("title");
}

void Button::setImage(Ref<Image> image, ControlState state)
{
    m_images[state] = std::move(image);
    propertyChanged("image");
}

void Button::setBackgroundImage(Ref<Image> image, ControlState state)
{
    m_backgroundImages[state] = std::move(image);
    propertyChanged("backgroundImage");
}

void Button::setTitleColor(Color color, ControlState state)
{
    m_titleColors[state] = color;
    propertyChanged("titleColor");
}

std::string Button::title(ControlState state) const
{
    const std::string* value = forState(m_titles, state);
    return value ? *value : std::string();
}

Image* Button::image(ControlState state) const
{
    const Ref<Image>* value = forState(m_images, state);
    return value ? value->get() : nullptr;
}

Image* Button::backgroundImage(ControlState state) const
{
    const Ref<Image>* value = forState(m_backgroundImages, state);
    return value ? value->get() : nullptr;
}

Color Button::titleColor(ControlState state) const
{
    const Color* value = forState(m_titleColors, state);
    return value ? *value : Color::white(1);
}

void Button::setFont(Font font)
{
    updateProperty(m_font, font, "font");
}

} // namespace toolkit

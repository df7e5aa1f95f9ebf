#include "Platform/Toolkit/SearchBar.h"

#include "Platform/Toolkit/PropertyList.h"

namespace toolkit {

namespace {
// Removes the last UTF-8 character, not just its last byte.
void popUtf8Character(std::string& text)
{
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            return;
    }
}

std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}
} // namespace

void SearchBar::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    properties.add("text", m_text);
    properties.add("placeholder", m_placeholder);
    properties.add("prompt", m_prompt);
    properties.add("showsCancelButton", m_showsCancel);
    properties.add("showsBookmarkButton", m_showsBookmark);
    properties.add("tintColor", m_tint ? PropertyValue(*m_tint) : PropertyValue());
    properties.add("barStyle", static_cast<int>(m_barStyle));
    properties.add("keyboardType", static_cast<int>(m_keyboardType));
    properties.add("firstResponder", m_editing);
}

void SearchBar::setText(std::string text)
{
    updateProperty(m_text, std::move(text), "text");
}

void SearchBar::setPlaceholder(std::string placeholder)
{
    updateProperty(m_placeholder, std::move(placeholder), "placeholder");
}

void SearchBar::setPrompt(std::string prompt)
{
    updateProperty(m_prompt, std::move(prompt), "prompt");
}

void SearchBar::setShowsCancelButton(bool shows)
{
    updateProperty(m_showsCancel, shows, "showsCancelButton");
}

void SearchBar::setShowsBookmarkButton(bool shows)
{
    updateProperty(m_showsBookmark, shows, "showsBookmarkButton");
}

void SearchBar::setTintColor(std::optional<Color> tint)
{
    updateProperty(m_tint, tint, "tintColor");
}

void SearchBar::setBarStyle(BarStyle style)
{
    updateProperty(m_barStyle, style, "barStyle");
}

void SearchBar::setKeyboardType(KeyboardType type)
{
    updateProperty(m_keyboardType, type, "keyboardType");
}

void SearchBar::becomeFirstResponder()
{
    if (!updateProperty(m_editing, true, "firstResponder"))
        return;
    if (m_delegate)
        m_delegate->searchBarTextDidBeginEditing(*this);
}

void SearchBar::resignFirstResponder()
{
    if (!updateProperty(m_editing, false, "firstResponder"))
        return;
    if (m_delegate)
        m_delegate->searchBarTextDidEndEditing(*this);
}

void SearchBar::changeTextAsUser(std::string text)
{
    if (!m_editing)
        becomeFirstResponder();
    if (!updateProperty(m_text, std::move(text), "text"))
        return;
    if (m_delegate)
        m_delegate->searchBarTextDidChange(*this, m_text);
}

void SearchBar::userType(std::string_view characters)
{
    Ref<SearchBar> keep(this);
    if (!m_editing)
        becomeFirstResponder();
    for (std::size_t i = 0; i < characters.size();) {
        const std::size_t length = std::min(utf8Length(static_cast<unsigned char>(characters[i])), characters.size() - i);
        changeTextAsUser(m_text + std::string(characters.substr(i, length)));
        i += length;
    }
}

void SearchBar::userReplaceText(std::string text)
{
    Ref<SearchBar> keep(this);
    changeTextAsUser(std::move(text));
}

void SearchBar::userDeleteBackward()
{
    Ref<SearchBar> keep(this);
    std::string text = m_text;
    popUtf8Character(text);
    changeTextAsUser(std::move(text));
}

void SearchBar::userPressSearch()
{
    if (m_delegate)
        m_delegate->searchBarSearchButtonClicked(*this);
}

bool SearchBar::userPressCancel()
{
    if (!m_showsCancel)
        return false;
    if (m_delegate)
        m_delegate->searchBarCancelButtonClicked(*this);
    return true;
}

bool SearchBar::userPressBookmark()
{
    if (!m_showsBookmark)
        return false;
    if (m_delegate)
        m_delegate->searchBarBookmarkButtonClicked(*this);
    return true;
}

} // namespace toolkit

#include "Platform/Toolkit/SearchBar.h"

#include "Platform/Toolkit/PropertyList.h"

#include <algorithm>

namespace toolkit {

namespace {

// Sources beyond this many (browsers that typed into this bar) are
// forgotten, oldest first; one that types again is listed again.
constexpr std::size_t kRememberedSources = 8;

// Byte `index` of `text` is inside a UTF-8 character, not at its start.
bool insideCharacter(std::string_view text, std::size_t index)
{
    return index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80;
}

// What one edit did to its text: at byte `at`, the bytes `removed` gave
// way to `inserted`. `atEnd`: nothing after them was kept, as when typing
// or deleting at the end of the field.
struct Splice {
    std::size_t at;
    std::string_view removed;
    std::string_view inserted;
    bool atEnd;
};

// The edit from `before` to `after`: what both share at the start and at
// the end is kept, cut at whole characters.
Splice spliceBetween(std::string_view before, std::string_view after)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    while (prefix > 0 && (insideCharacter(before, prefix) || insideCharacter(after, prefix)))
        --prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && (insideCharacter(before, before.size() - suffix) || insideCharacter(after, after.size() - suffix)))
        --suffix;
    return {prefix, before.substr(prefix, before.size() - prefix - suffix),
            after.substr(prefix, after.size() - prefix - suffix), suffix == 0};
}

// The user's edit from `base` to `text`, made to `current` instead. An
// edit at the end goes on at the end of `current`, where the caret of a
// field whose text was just set stands; one inside the text is made at the
// same place when `current` still has the same text before it and the
// removed part there. Otherwise what was inserted is added at the end:
// what the user typed stays, what they deleted from a text that is gone
// stays gone.
std::string rebased(std::string_view current, std::string_view base, std::string_view text)
{
    const Splice splice = spliceBetween(base, text);
    std::string result(current);
    if (splice.atEnd) {
        if (current.ends_with(splice.removed))
            result.resize(current.size() - splice.removed.size());
    } else if (current.substr(0, splice.at) == base.substr(0, splice.at) &&
               current.substr(splice.at).starts_with(splice.removed)) {
        result.replace(splice.at, splice.removed.size(), splice.inserted);
        return result;
    }
    result += splice.inserted;
    return result;
}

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
    properties.add("appliedEdits", m_appliedEdits);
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

void SearchBar::userEditText(SearchTextEdit edit)
{
    Ref<SearchBar> keep(this);
    if (!edit.base || *edit.base == m_text)
        changeTextAsUser(std::move(edit.text));
    else
        changeTextAsUser(rebased(m_text, *edit.base, edit.text));
    if (!edit.source.empty())
        noteApplied(edit.source, edit.number);
}

void SearchBar::noteApplied(const std::string& source, std::uint64_t number)
{
    const std::string prefix = source + ':';
    std::vector<std::string> applied{prefix + std::to_string(number)};
    for (const auto& entry : m_appliedEdits) {
        if (applied.size() < kRememberedSources && !entry.starts_with(prefix))
            applied.push_back(entry);
    }
    updateProperty(m_appliedEdits, std::move(applied), "appliedEdits");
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

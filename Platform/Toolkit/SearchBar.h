// A search field with a prompt, a placeholder, optional cancel and bookmark
// buttons, a tint and a bar style. What the user does reaches the delegate:
// every keystroke as the whole new text, the begin and end of editing and
// the three buttons. Setting the text from code tells nobody.
#pragma once

#include "Platform/Toolkit/BarStyle.h"
#include "Platform/Toolkit/View.h"

#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

class SearchBar;

enum class KeyboardType { Default = 0, AsciiCapable = 1, NumbersAndPunctuation = 2, Url = 3, NumberPad = 4,
                          PhonePad = 5, NamePhonePad = 6, EmailAddress = 7 };

class SearchBarDelegate {
public:
    virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) { (void)bar, (void)text; }
    virtual void searchBarTextDidBeginEditing(SearchBar& bar) { (void)bar; }
    virtual void searchBarTextDidEndEditing(SearchBar& bar) { (void)bar; }
    virtual void searchBarCancelButtonClicked(SearchBar& bar) { (void)bar; }
    virtual void searchBarSearchButtonClicked(SearchBar& bar) { (void)bar; }
    virtual void searchBarBookmarkButtonClicked(SearchBar& bar) { (void)bar; }

protected:
    ~SearchBarDelegate() = default;
};

class SearchBar : public View {
public:
    using View::View;

    const char* kindName() const override { return "SearchBar"; }
    void inspect(PropertyList& properties) const override;

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(std::string prompt);
    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows);
    bool showsBookmarkButton() const { return m_showsBookmark; }
    void setShowsBookmarkButton(bool shows);
    std::optional<Color> tintColor() const { return m_tint; }
    void setTintColor(std::optional<Color> tint);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);

    // The field has the keyboard.
    bool isFirstResponder() const { return m_editing; }
    void becomeFirstResponder();
    void resignFirstResponder();

    SearchBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(SearchBarDelegate* delegate) { m_delegate = delegate; }

    // What the user does. Typing starts editing first when needed; each
    // character is one change. Buttons that are not shown cannot be pressed.
    void userType(std::string_view characters);
    // The field now holds `text` (a browser field reports its whole value).
    void userReplaceText(std::string text);
    void userDeleteBackward();
    void userPressSearch();
    bool userPressCancel();
    bool userPressBookmark();

private:
    void changeTextAsUser(std::string text);

    std::string m_text;
    std::string m_placeholder;
    std::string m_prompt;
    bool m_showsCancel = false;
    bool m_showsBookmark = false;
    std::optional<Color> m_tint;
    BarStyle m_barStyle = BarStyle::Default;
    KeyboardType m_keyboardType = KeyboardType::Default;
    bool m_editing = false;
    SearchBarDelegate* m_delegate = nullptr;
};

} // namespace toolkit

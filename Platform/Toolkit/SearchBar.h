// A search field with a prompt, a placeholder, optional cancel and bookmark
// buttons, a tint and a bar style. What the user does reaches the delegate:
// every keystroke as the whole new text, the begin and end of editing and
// the three buttons. Setting the text from code tells nobody. A keyboard
// that lags behind the bar (a browser) sends edits with the text they were
// made to, and learns from the bar which of its edits it has applied.
#pragma once

#include "Platform/Toolkit/BarStyle.h"
#include "Platform/Toolkit/View.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class SearchBar;

enum class KeyboardType { Default = 0, AsciiCapable = 1, NumbersAndPunctuation = 2, Url = 3, NumberPad = 4,
                          PhonePad = 5, NamePhonePad = 6, EmailAddress = 7 };

// One change of the field by a keyboard that may not have seen the bar's
// latest text: the text its field held before (none: whatever the bar
// holds) and the text it holds now. A keyboard that wants to know when the
// bar has applied its edits names itself in `source` and numbers its edits
// upwards from 1.
struct SearchTextEdit {
    std::optional<std::string> base;
    std::string text;
    std::string source;
    std::uint64_t number = 0;
};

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

    // The last edit applied from each recent source, as "source:number",
    // newest first: a keyboard leaves its field alone while edits of its own
    // are not in here yet.
    const std::vector<std::string>& appliedEdits() const { return m_appliedEdits; }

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
    // An edit from a keyboard. When the bar still holds the edit's base it
    // takes the edit's text. When its text moved on since (the program set
    // one, or another keyboard typed), the change the user made is made to
    // the current text instead, so keys typed after the program's change
    // land in the program's text rather than undoing it.
    void userEditText(SearchTextEdit edit);
    void userDeleteBackward();
    void userPressSearch();
    bool userPressCancel();
    bool userPressBookmark();

private:
    void changeTextAsUser(std::string text);
    void noteApplied(const std::string& source, std::uint64_t number);

    std::string m_text;
    std::string m_placeholder;
    std::string m_prompt;
    bool m_showsCancel = false;
    bool m_showsBookmark = false;
    std::optional<Color> m_tint;
    BarStyle m_barStyle = BarStyle::Default;
    KeyboardType m_keyboardType = KeyboardType::Default;
    bool m_editing = false;
    std::vector<std::string> m_appliedEdits;
    SearchBarDelegate* m_delegate = nullptr;
};

} // namespace toolkit

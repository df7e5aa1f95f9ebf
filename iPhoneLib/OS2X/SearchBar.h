// A search field in the view tree. Its peer reports what the user does
// (typing, the begin and end of editing, the search, cancel and bookmark
// buttons) as commands to the wrapper's parent, with the field's text.
#ifndef IPHONELIB_OS2X_SEARCHBAR_H
#define IPHONELIB_OS2X_SEARCHBAR_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/Color.h"
#include "Platform/Toolkit/SearchBar.h"

#include <optional>

class CSearchBar;

// The native search bar, its own delegate.
class PSearchBar : public toolkit::SearchBar, public toolkit::SearchBarDelegate, public PPeer
{
public:
    using toolkit::SearchBar::SearchBar;

    // The owning wrapper; null once it is gone, after which nothing is posted.
    void setSearchBar(CSearchBar* bar) { pSearchBar = bar; }
    void setView(CView* view) override;

    void searchBarTextDidChange(toolkit::SearchBar& bar, const std::string& text) override;
    void searchBarTextDidBeginEditing(toolkit::SearchBar& bar) override;
    void searchBarTextDidEndEditing(toolkit::SearchBar& bar) override;
    void searchBarCancelButtonClicked(toolkit::SearchBar& bar) override;
    void searchBarSearchButtonClicked(toolkit::SearchBar& bar) override;
    void searchBarBookmarkButtonClicked(toolkit::SearchBar& bar) override;

private:
    // Hands the command to the wrapper's parent, with the text as its one
    // parameter and this bar's identity as first word.
    void post(const char* name, const std::string& text);

    CSearchBar* pSearchBar = nullptr;
};

class CSearchBar : public CView
{
public:
    CSearchBar() = default;

    // Builds the bar at rect, attached to parent when given, with bar style
    // 0, no text, the placeholder "Enter your search text ...", no prompt,
    // no bookmark or cancel button and no tint. Returns true.
    bool create(const TRECT& rect, CView* parent);

    void setText(StringData text);
    void setTintColor(float r, float g, float b, float a);
    void setPlaceHolder(StringData text);
    void setShowsCancelButton(bool show);
    void setKeyBoardType(toolkit::KeyboardType type);
    // The field gives up the keyboard.
    void hideKeyboard();

    PSearchBar* getSearchBarView() const { return m_pSearchBarView; }

private:
    // The peer; the view's native view, which owns it.
    PSearchBar* m_pSearchBarView = nullptr;
    int m_nBarStyle = 0;
    StringData m_searchText;
    StringData m_prompt;
    StringData m_placeHolder;
    bool m_bShowsBookmark = false;
    bool m_bShowsCancel = false;
    std::optional<toolkit::Color> m_pTintColor;
    toolkit::KeyboardType m_nKeyboardType = toolkit::KeyboardType::Default;
};

#endif

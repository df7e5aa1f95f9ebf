/*
 * Wraps a native search field and turns its delegate callbacks into commands for the parent view.
 * The peer passes each callback to one posting method, which finds the parent through the wrapper
 * at that moment. In the other direction, the wrapper's setters store a value and pass it to the
 * peer if there is one.
 */
#include "iPhoneLib/OS2X/SearchBar.h"

#include <vector>

namespace {

const char* const DEFAULT_PLACEHOLDER = "Enter your search text ...";

} // namespace

void PSearchBar::setView(CView* view)
{
    // A null view, or one that is not a CSearchBar, clears the pointer and so stops the posting.
    pSearchBar = dynamic_cast<CSearchBar*>(view);
}

void PSearchBar::post(const char* name, const std::string& text)
{
    // The parent is asked for on each event, so a bar without a parent posts nothing and a moved
    // one reports to its new parent.
    CView* parent = pSearchBar ? pSearchBar->getParent() : nullptr;
    // The first word tells this bar from others: the low 32 bits of its
    // process-unique toolkit id (an address would not fit a command word).
    if (parent)
        parent->OnCommand(name, std::vector<StringData>{StringData(text.c_str())}, static_cast<unsigned>(id()), 0);
}

void PSearchBar::searchBarTextDidChange(toolkit::SearchBar&, const std::string& newText)
{
    post("sbTextChange", newText);
}

void PSearchBar::searchBarTextDidBeginEditing(toolkit::SearchBar&)
{
    post("sbBeginEdit", text());
}

void PSearchBar::searchBarTextDidEndEditing(toolkit::SearchBar&)
{
    post("sbEndEdit", text());
}

void PSearchBar::searchBarCancelButtonClicked(toolkit::SearchBar&)
{
    post("sbCancelButtonClick", text());
}

void PSearchBar::searchBarSearchButtonClicked(toolkit::SearchBar&)
{
    post("sbSearchButtonClick", text());
}

void PSearchBar::searchBarBookmarkButtonClicked(toolkit::SearchBar&)
{
    post("sbBookmarkButtonClick", text());
}

bool CSearchBar::create(const TRECT& rect, CView* parent)
{
    m_rect = rect;
    auto peer = toolkit::makeRef<PSearchBar>(frameFromRect(rect));
    peer->setSearchBar(this);
    // The peer is its own delegate, so the searchBar callbacks above arrive on the same object.
    peer->setDelegate(peer.get());
    m_pSearchBarView = peer.get();
    m_pNativeView = peer;
    if (parent)
        parent->addChildView(this);

    // The stored values are reset along with the new peer, so anything set before create is lost;
    // call the setters afterwards.
    m_nBarStyle = 0;
    m_searchText = "";
    m_prompt = "";
    m_placeHolder = DEFAULT_PLACEHOLDER;
    m_bShowsBookmark = false;
    m_bShowsCancel = false;
    m_pTintColor.reset();
    m_nKeyboardType = toolkit::KeyboardType::Default;
    peer->setBarStyle(static_cast<toolkit::BarStyle>(m_nBarStyle));
    peer->setText("");
    peer->setPlaceholder(DEFAULT_PLACEHOLDER);
    peer->setPrompt("");
    peer->setShowsBookmarkButton(false);
    peer->setShowsCancelButton(false);
    peer->setTintColor(std::nullopt);
    return true;
}

void CSearchBar::setText(StringData text)
{
    // This holds the last text set from code. What the user types stays in the peer and reaches
    // the parent through the commands.
    m_searchText = text;
    if (m_pSearchBarView)
        m_pSearchBarView->setText(text.getData());
}

void CSearchBar::setTintColor(float r, float g, float b, float a)
{
    m_pTintColor = toolkit::Color::rgba(r, g, b, a);
    if (m_pSearchBarView)
        m_pSearchBarView->setTintColor(m_pTintColor);
}

void CSearchBar::setPlaceHolder(StringData text)
{
    m_placeHolder = text;
    if (m_pSearchBarView)
        m_pSearchBarView->setPlaceholder(text.getData());
}

void CSearchBar::setShowsCancelButton(bool show)
{
    m_bShowsCancel = show;
    if (m_pSearchBarView)
        m_pSearchBarView->setShowsCancelButton(show);
}

void CSearchBar::setKeyBoardType(toolkit::KeyboardType type)
{
    m_nKeyboardType = type;
    if (m_pSearchBarView)
        m_pSearchBarView->setKeyboardType(type);
}

void CSearchBar::hideKeyboard()
{
    if (m_pSearchBarView)
        m_pSearchBarView->resignFirstResponder();
}

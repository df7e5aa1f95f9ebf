// The list controls' browser page: a search bar, a segmented control, an
// INI list and a web view on one screen. Besides the commands, the page-load
// messages that reach the root are printed, so the browser tests can see a
// load end.
#ifndef TESTS_E2E_LISTS_LISTSPAGE_H
#define TESTS_E2E_LISTS_LISTSPAGE_H

#include "DemoPage.h"

#include "iPhoneLib/OS2X/HtmlView.h"
#include "iPhoneLib/OS2X/IniListView.h"
#include "iPhoneLib/OS2X/SearchBar.h"
#include "iPhoneLib/OS2X/SegmentButton.h"
#include "iPhoneLib/OS2X/View.h"

#include <string>

// The root view: prints the web view's load messages, which stop here.
class PrintingRoot : public CView
{
public:
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override;
};

class ListsPage : public DemoPage
{
public:
    // Skins, the list's content file and the web pages come from resources.
    explicit ListsPage(const std::string& resources);

    CView& root() { return m_root; }

    void initinstance() override;

private:
    std::string m_resources;
    PrintingRoot m_root;
    CSearchBar m_searchBar;
    CSegmentButton m_sortSegment;
    CIniListView m_list;
    CHtmlView m_page;
};

#endif

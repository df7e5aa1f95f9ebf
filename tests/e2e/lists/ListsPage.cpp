/*
 * Puts a search bar, sort segments, a list and a web page under a root view that prints load
 * results. The constructor creates the root, and initinstance fills it.
 */
#include "ListsPage.h"

#include <iostream>

bool PrintingRoot::OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam)
{
    if (msg == WM_LOADFINISH || msg == WM_LOADFAIL)
        std::cout << "message " << msg << " " << wparam << " " << lparam << std::endl;
    // Printed messages still go on to CView, so its handling is unchanged.
    return CView::OnMessage(msg, wparam, lparam);
}

ListsPage::ListsPage(const std::string& resources) : DemoPage(resources), m_resources(resources)
{
    m_root.create({0, 20, 320, 480}, nullptr);
    setMainView(&m_root);
}

void ListsPage::initinstance()
{
    m_searchBar.create({0, 0, 320, 44}, &m_root);
    m_searchBar.setShowsCancelButton(true);

    m_sortSegment.create({10, 50, 310, 80}, {"Name", "Memory"}, &m_root);
    m_sortSegment.setSelectedSegmentIndex(0);

    m_list.create({0, 88, 320, 220}, &m_root, "Lists.ini", "");
    m_list.setItemHeight(44);

    m_page.setLocalFile(true);
    // The name is appended directly, so m_resources must end in a separator.
    m_page.openUrl((m_resources + "page.html").c_str());
    m_page.create({0, 228, 320, 460}, &m_root, true);
}

// The process page: the running processes with their memory, CPU share and
// owner, in memory or name order, filtered by a search text, and a button
// that ends the selected process once the user has confirmed. The page is
// passive: every action goes up as a command and the controller calls back.
#ifndef CLASSES_PROCESSINFOVIEW_H
#define CLASSES_PROCESSINFOVIEW_H

#include "iPhoneLib/OS2X/View.h"

#include "Classes/SysInfo.h"

#include "Platform/Kernel/KernelInterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CButton;
class CLabelView;
class CListView;
class CSearchBar;
class CSegmentButton;

class ProcessInfoView : public CView
{
public:
    // While a file exists at showAllPath, the program itself and its
    // companion are listed too.
    ProcessInfoView(kernel::KernelInterface& kernel, StringData procListPath,
                    StringData showAllPath = "/var/root/Media/tmp");
    ~ProcessInfoView() override;

    // Framework messages stop at this page.
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override;
    void OnCreate() override;

    // Re-reads the processes and lists them all; clears the search bar.
    void updatProcList();
    // Re-reads the processes and lists those whose name holds the search text.
    void showSearchResult();
    // Re-reads the processes into the list on screen, listed as the last
    // rebuild listed them (all, or those matching the search), and keeps
    // the user's place: the scroll position, the search bar's text, and the
    // chosen row with the end button while its process still runs.
    void refreshInPlace();
    // index: the selected process's position in the current order. The
    // process the row showed is kept, so that a later refresh cannot change
    // which process the button ends.
    void setSelectProcIndex(int index);
    void enableKillButton();
    // True when the selected process may be ended (it is not white-listed).
    bool checkSelectProc();
    // Ends `process`, as a refresh of this page saw it, and no other; fails
    // with ESRCH when it has ended since (its id may belong to another by now).
    base::Status killProc(const ProcessInfo& process);
    // The process the selected row showed, or null before a row is tapped.
    const ProcessInfo* getSelectProc() const { return m_selectProc ? &*m_selectProc : nullptr; }
    // Why the page's lists file could not be used, or empty (SysInfo).
    const std::string& procListFault() const { return m_pSysInfo->procListFault(); }
    void setSortType(SORTTYPE type) { m_sortType = type; }
    void HideSearchBar();
    // Keeps at most 255 bytes of text, never splitting a UTF-8 character.
    void SetSearchStr(const char* text);
    void delLabelViewList();

    const char* getSearchStr() const { return m_searchStr; }

private:
    void rebuildList(bool matchSearch);
    // Adds the rows of the last refresh to the list; the row of the chosen
    // process, or -1 when none is chosen or it is not listed.
    int fillList();
    void addRow(const ProcessInfo& process, int position, int row);
    CLabelView* addLabel(const TRECT& rect, int row, int fontSize, int alignment);

    std::unique_ptr<CButton> m_pKillButton;
    std::unique_ptr<CSegmentButton> m_pSortSegment;
    std::unique_ptr<CSearchBar> m_pSearchBar;
    std::unique_ptr<CListView> m_pListCtrl;
    std::unique_ptr<SysInfo> m_pSysInfo;
    SORTTYPE m_sortType = SORT_BY_MEM;
    int m_nSelectIndex = 0;
    std::optional<ProcessInfo> m_selectProc;
    // Whether a row was tapped since the list was last rebuilt.
    bool m_bRowChosen = false;
    // Whether the list shows only the processes whose name holds
    // m_listedSearch: the search text when the search was last pressed,
    // which later typing does not change until it is pressed again.
    bool m_bMatchSearch = false;
    std::string m_listedSearch;
    char m_searchStr[256] = {};
    std::vector<std::unique_ptr<CLabelView>> m_labelList;

    kernel::KernelInterface& m_kernel;
    StringData m_procListPath;
    StringData m_showAllPath;
};

#endif

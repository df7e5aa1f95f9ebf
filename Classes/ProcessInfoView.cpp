#include "Classes/ProcessInfoView.h"

#include "Classes/FigureText.h"
#include "Classes/Localized.h"
#include "Classes/PageFigures.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/LabelView.h"
#include "iPhoneLib/OS2X/ListView.h"
#include "iPhoneLib/OS2X/SearchBar.h"
#include "iPhoneLib/OS2X/SegmentButton.h"

#include "SysLib/util/VFile.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr TRECT LIST_RECT = {16, 90, 304, 302};
constexpr int ROW_HEIGHT = 50;
constexpr UITextAlignment ALIGN_LEFT = 0;
constexpr UITextAlignment ALIGN_RIGHT = 2;

// A row's four labels, for row 0; each later row lies ROW_HEIGHT lower.
constexpr TRECT NAME_RECT = {20, 5, 170, 25};
constexpr TRECT DETAIL_RECT = {20, 30, 260, 46};
constexpr TRECT MEM_RECT = {180, 5, 260, 25};
constexpr TRECT CPU_RECT = {180, 30, 260, 46};

// The length of the longest prefix of text that fits `capacity` bytes and
// does not end inside a UTF-8 character.
std::size_t utf8PrefixLength(const char* text, std::size_t capacity)
{
    std::size_t length = strnlen(text, capacity + 1);
    if (length <= capacity)
        return length;
    length = capacity;
    // Continuation bytes are 10xxxxxx; back off to the start of their character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

ProcessInfoView::ProcessInfoView(kernel::KernelInterface& kernel, StringData procListPath, StringData showAllPath)
    : m_kernel(kernel), m_procListPath(std::move(procListPath)), m_showAllPath(std::move(showAllPath))
{
}

ProcessInfoView::~ProcessInfoView()
{
    // The labels are the list's children; they go before it.
    delLabelViewList();
}

bool ProcessInfoView::OnMessage(MESSAGE_TYPE, MSGPARAM, MSGPARAM)
{
    return true;
}

void ProcessInfoView::OnCreate()
{
    m_pSortSegment = std::make_unique<CSegmentButton>();
    m_pSortSegment->create({84, 18, 238, 48}, {localized("MemSort"), "", localized("NameSort")}, this);
    m_pSortSegment->setSegmentButtonStyle(toolkit::SegmentedControlStyle::Bar);
    // The blank middle segment only separates the two orders.
    m_pSortSegment->setWidthForSegmentIndex(1, 0.1f);
    m_pSortSegment->setTintColor(0, 0.31f, 0.54f, 1);

    m_pSearchBar = std::make_unique<CSearchBar>();
    m_pSearchBar->create({16, 50, 304, 90}, this);
    m_pSearchBar->setShowsCancelButton(true);
    m_pSearchBar->setKeyBoardType(toolkit::KeyboardType::AsciiCapable);
    m_pSearchBar->setTintColor(0.58f, 0.8f, 1, 1);
    m_pSearchBar->setPlaceHolder(localized("inputTitle"));

    m_pKillButton = std::make_unique<CButton>();
    m_pKillButton->create(localized("CloseCurProc"), "killProc", {80, 309, 240, 344}, this, BUTTON_PUSH);
    m_pKillButton->setBkImg("kill.png");
    m_pKillButton->setFontSize(18);
    m_pKillButton->setEnable(false);

    m_pListCtrl = std::make_unique<CListView>();
    m_pListCtrl->create(LIST_RECT, this);
    m_pListCtrl->setItemHeight(ROW_HEIGHT);

    m_pSysInfo = std::make_unique<SysInfo>(m_kernel, m_procListPath);

    m_pSortSegment->setSelectedSegmentIndex(0);
    m_pListCtrl->reload();
}

void ProcessInfoView::updatProcList()
{
    m_pSearchBar->setText("");
    rebuildList(false);
}

void ProcessInfoView::showSearchResult()
{
    rebuildList(true);
}

void ProcessInfoView::rebuildList(bool matchSearch)
{
    // Rows are numbered anew, so an earlier selection means nothing now.
    m_pKillButton->setEnable(false);
    m_bRowChosen = false;
    m_bMatchSearch = matchSearch;
    m_listedSearch = m_searchStr;
    if (m_pListCtrl) {
        delLabelViewList();
        m_pListCtrl->removeAll();
        m_pListCtrl.reset();
    }
    m_pListCtrl = std::make_unique<CListView>();
    m_pListCtrl->create(LIST_RECT, this);
    // A screen reader names the list by what it lists.
    m_pListCtrl->setAccessibilityLabel(localized("TabProcesses"));
    m_pListCtrl->setItemHeight(ROW_HEIGHT);
    m_pListCtrl->setEditType(LIST_EDIT_DEFAULT);

    m_pSysInfo->updateInfo();
    fillList();
    m_pListCtrl->reload();
}

void ProcessInfoView::refreshInPlace()
{
    // The same list view keeps its scroll position (cut back when the list
    // got shorter) and its place on every browser's screen.
    delLabelViewList();
    m_pListCtrl->deleteAllItem();
    m_pSysInfo->updateInfo();
    const int chosenRow = fillList();
    m_pListCtrl->reload();
    if (m_bRowChosen && chosenRow < 0) {
        // The chosen process ended: nothing is chosen any more.
        m_bRowChosen = false;
        m_pKillButton->setEnable(false);
    }
    m_pListCtrl->selectItem(chosenRow);
}

int ProcessInfoView::fillList()
{
    const int count = m_pSysInfo->retProcessNum();
    int row = 0;
    int chosenRow = -1;
    for (int i = 0; i < count; ++i) {
        const ProcessInfo& process = *m_pSysInfo->retProcessInfo(i, m_sortType);
        // The path is looked at again for every row it could hide, so one
        // made during the refresh shows the rows after it; for the other
        // rows its answer changes nothing, and a stat() per row would be
        // thousands of system calls a refresh.
        if (isCompanionProcess(process.procName) && !VFile::isFileExist(m_showAllPath))
            continue;
        if (m_bMatchSearch && !containsNoCase(process.procName, m_listedSearch.c_str()))
            continue;
        // The chosen process is known by its id and start time: a later
        // holder of its id is another process.
        if (m_bRowChosen && process.pid == m_selectProc->pid && process.startTime == m_selectProc->startTime) {
            chosenRow = row;
            m_nSelectIndex = i;
            m_selectProc = process;
        }
        addRow(process, i, row++);
    }
    return chosenRow;
}

void ProcessInfoView::addRow(const ProcessInfo& process, int position, int row)
{
    // The row carries the process's position in the current order, which is
    // how a tapped row finds its process again.
    m_pListCtrl->addCmdItem("", "selectProc", reinterpret_cast<void*>(static_cast<std::intptr_t>(position)), "",
                            0, nullptr, 0, LIST_EDIT_DEFAULT, "");

    // Dark enough to read at 12 points on white (4.7:1); the white-listed
    // red likewise (5.9:1). A selected row shows all its texts in white.
    constexpr float GREY = 0.45f;
    constexpr float RED = 0.8f;
    CLabelView* name = addLabel(NAME_RECT, row, 16, ALIGN_LEFT);
    name->setText(process.procName);
    // The red alone would leave a screen reader's user unaware of it.
    if (process.inWhiteList) {
        name->setTextColor(RED, 0, 0, 1);
        name->setAccessibilityHint(localized("whiteListedHint"));
    } else {
        name->setTextColor(0, 0, 0, 1);
        name->setAccessibilityHint("");
    }

    CLabelView* details = addLabel(DETAIL_RECT, row, 12, ALIGN_LEFT);
    details->setText(procDetailText(process.pid, process.userName));
    details->setTextColor(GREY, GREY, GREY, 1);

    CLabelView* memory = addLabel(MEM_RECT, row, 16, ALIGN_RIGHT);
    memory->setText(memSizeText(process.memSize));
    memory->setTextColor(0, 0, 0, 1);

    CLabelView* cpu = addLabel(CPU_RECT, row, 12, ALIGN_RIGHT);
    cpu->setText(cpuLoadText(process.cpuLoad));
    cpu->setTextColor(GREY, GREY, GREY, 1);
}

CLabelView* ProcessInfoView::addLabel(const TRECT& rect, int row, int fontSize, int alignment)
{
    const int offset = ROW_HEIGHT * row;
    auto label = std::make_unique<CLabelView>();
    label->create({rect.left, rect.top + offset, rect.right, rect.bottom + offset}, m_pListCtrl.get());
    label->setFontSize(fontSize);
    label->setTextAlignment(alignment);
    label->SetBackColor(1, 1, 1, 0);
    m_labelList.push_back(std::move(label));
    return m_labelList.back().get();
}

void ProcessInfoView::enableKillButton()
{
    m_pKillButton->setEnable(true);
}

void ProcessInfoView::setSelectProcIndex(int index)
{
    m_nSelectIndex = index;
    // Rows carry positions of the last refresh, which the table still holds.
    if (index >= 0 && index < m_pSysInfo->retProcessNum())
        m_selectProc = *m_pSysInfo->retProcessInfo(index, m_sortType);
    else
        m_selectProc.reset();
    m_bRowChosen = m_selectProc.has_value();
}

bool ProcessInfoView::checkSelectProc()
{
    // The white list goes by exact name, and is asked about the process
    // that will be ended, not about another whose name differs in case.
    return m_selectProc && m_pSysInfo->checkProcName(m_selectProc->procName);
}

base::Status ProcessInfoView::killProc(const ProcessInfo& process)
{
    return m_pSysInfo->killProc(process);
}

void ProcessInfoView::HideSearchBar()
{
    m_pSearchBar->hideKeyboard();
}

void ProcessInfoView::SetSearchStr(const char* text)
{
    const std::size_t length = utf8PrefixLength(text, sizeof m_searchStr - 1);
    std::memcpy(m_searchStr, text, length);
    m_searchStr[length] = '\0';
}

void ProcessInfoView::delLabelViewList()
{
    // Last first: each label leaves the end of the list's subviews, so taking
    // thousands away costs no shifting of the rest.
    while (!m_labelList.empty())
        m_labelList.pop_back();
}

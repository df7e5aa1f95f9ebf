// The More screen: a full-screen view with a bar holding cancel and back
// buttons over a web view showing local pages (or web addresses). Its
// layout, captions and first page come from "More/MoreInfo.ini"; it keeps
// the visited addresses so that back returns to the previous page.
#ifndef CLASSES_MOREINFOVIEW_H
#define CLASSES_MOREINFOVIEW_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/BackForwardList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CButton;
class CHtmlView;
class CNavBar;
class IniFile;

class CMoreInfoView : public CView
{
public:
    CMoreInfoView();
    ~CMoreInfoView() override;

    // "Cancel" hides the screen and asks the parent to close it with
    // "moreCancel"; "gotoback" goes one page back; "loadwithrequest" records
    // the address. Every command stops here.
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override;
    void OnCreate() override;

    void initNavBar(const StringData& skinFile, const StringData& iniFile);
    void initInfoView(const StringData& iniFile);
    // One step back (or forward) in the history, opened in view.
    void jumpToPage(CHtmlView* view, bool back);

    CNavBar* getNavBar() const { return m_pNavBar.get(); }
    CButton* getCancelButton() const { return m_pCancelBtn.get(); }
    CButton* getBackButton() const { return m_pBackBtn.get(); }
    CHtmlView* getPage() const { return m_pPage.get(); }
    const toolkit::BackForwardList& getHistory() const { return m_history; }

private:
    // The layout file, read from the skin directory itself (no fallback).
    std::unique_ptr<IniFile> openLayout(const StringData& iniFile) const;
    std::unique_ptr<CButton> createBarButton(const IniFile& layout, const char* section, const char* defaultTitle,
                                             const TRECT& defaultRect, const char* action);
    void recordNavigation(const StringData& address);

    std::unique_ptr<CNavBar> m_pNavBar;
    std::unique_ptr<CButton> m_pCancelBtn;
    std::unique_ptr<CButton> m_pBackBtn;
    std::unique_ptr<CHtmlView> m_pPage;
    toolkit::BackForwardList m_history;
    StringData m_strNavBarIni = "NavBar.ini";
    StringData m_strInfoIni = "More/MoreInfo.ini";
    int32_t m_nNavHeight = 0;
    int32_t m_nMainHeight = 0;
};

// Reads "left,top,right,bottom" into rect; anything that does not split
// into exactly four pieces leaves rect as it was.
void setRectWithData(TRECT& rect, const StringData& text);

#endif

#include "Classes/VelmarkApp.h"

#include "Classes/AlertSheet.h"
#include "Classes/AlertView.h"
#include "Classes/Localized.h"
#include "Classes/MainView.h"
#include "Classes/MoreInfoView.h"
#include "Classes/ProcessInfoView.h"
#include "Classes/SysInfoView.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/ButtonBar.h"
#include "iPhoneLib/OS2X/NavBar.h"

#include "Platform/Kernel/LinuxKernel.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

constexpr TRECT PAGE_RECT = {0, 0, 320, 367};
// A clean that gains no more than this is reported as having done little.
constexpr int SMALL_CLEAN_MB = 3;

} // namespace

kernel::KernelInterface& VelmarkApp::machine()
{
    static kernel::LinuxKernel thisMachine;
    return thisMachine;
}

CApplication* VelmarkApp::instance()
{
    if (!g_app)
        g_app = new VelmarkApp(machine());
    return g_app;
}

VelmarkApp::VelmarkApp(kernel::KernelInterface& kernel) : m_kernel(kernel) {}

VelmarkApp::~VelmarkApp()
{
    // The logo and the button sit on the top bar and go before it; the
    // pages before their container.
    m_pLogoView.reset();
    m_pUpdateButton.reset();
    m_pNavBar.reset();
    m_pButtonBar.reset();
    m_pSysInfoView.reset();
    m_pProcessInfoView.reset();
    m_pPageContainer.reset();
    m_pMoreInfoView.reset();
}

StringData VelmarkApp::procListPath() const
{
    return m_procListPath.isEmpty() ? getAppPath() + "/ProcList.xml" : m_procListPath;
}

void VelmarkApp::initResoursePath()
{
    const StringData skins = getAppPath() + "/skins";
    setSkinDir(skins);
    setImgDir(skins);
    setDefaultSkinDir(skins);
}

void VelmarkApp::initinstance()
{
    CView* root = getMainView();
    initResoursePath();
    m_nPage = 0;

    m_pButtonBar = std::make_unique<CButtonBar>();
    m_pButtonBar->create({0, 411, 320, 460}, root, "bottombar.ini", "Default.ini");
    m_pButtonBar->setSelectIndex(0);

    m_pNavBar = std::make_unique<CNavBar>();
    m_pNavBar->create({0, 0, 320, 44}, root, true);
    m_pNavBar->showBar(false);
    m_pNavBar->disableAutoHide();
    m_pNavBar->setSkinFile("Default.ini");
    m_pNavBar->addNavItem(localized("AppTitle"));

    m_pLogoView = std::make_unique<CView>();
    m_pLogoView->create({12, 6, 71, 35}, m_pNavBar.get());
    m_pLogoView->setBackImg("OskaLOGO.png", false);
    m_pLogoView->SetBackColor(0, 0, 0, 0);

    m_pUpdateButton = std::make_unique<CButton>();
    m_pUpdateButton->create(localized("Update"), "update", {260, 5, 310, 39}, m_pNavBar.get(), BUTTON_PUSH);
    m_pUpdateButton->setBkImg("update.png");
    m_pUpdateButton->setFontSize(12);

    m_pPageContainer = std::make_unique<MainView>();
    m_pPageContainer->create({0, 44, 320, 411}, root);

    showSysInfo();
    // Said at once rather than at the first kill: whoever opens the screen
    // learns that it will end nothing until it is restarted.
    refuseWhileEndingIsOff();
}

void VelmarkApp::showSysInfo()
{
    if (!m_pSysInfoView) {
        // Placed in the container directly: shown at once, without a transition.
        m_pSysInfoView = std::make_unique<SysInfoView>(m_kernel, procListPath());
        m_pSysInfoView->setBackImg("sysbg.png", false);
        m_pSysInfoView->create(PAGE_RECT, m_pPageContainer.get());
    }
    if (m_nPage == 0 || pageChangeRefused())
        return;
    m_pNavBar->setLastNavItemTitle(localized("AppTitle"));
    m_pSysInfoView->UpdateSysInfo();
    m_pPageContainer->transToView(2, m_pSysInfoView.get(), false);
    m_nPage = 0;
}

void VelmarkApp::showProcList()
{
    if (!m_pProcessInfoView) {
        m_pProcessInfoView = std::make_unique<ProcessInfoView>(m_kernel, procListPath());
        m_pProcessInfoView->setBackImg("procbg.png", false);
        m_pProcessInfoView->create(PAGE_RECT, nullptr);
    }
    if (m_nPage != 0 || pageChangeRefused())
        return;
    m_pNavBar->setLastNavItemTitle(localized("MemUseTitle"));
    m_pPageContainer->transToView(1, m_pProcessInfoView.get(), false);
    m_pProcessInfoView->updatProcList();
    m_nPage = 1;
}

bool VelmarkApp::pageChangeRefused()
{
    // The container swaps nothing until its transition has ended, and it
    // refuses touches meanwhile; a tab tapped then is refused as well, so
    // that the page shown, the selected tab and the title name one page.
    if (!m_pPageContainer->isTransitioning())
        return false;
    m_pButtonBar->setSelectIndex(m_nPage);
    return true;
}

void VelmarkApp::showMoreView()
{
    if (m_pMoreInfoView)
        return;
    // Over both bars, until "moreCancel".
    m_pMoreInfoView = std::make_unique<CMoreInfoView>();
    m_pMoreInfoView->create({0, 0, 320, 460}, getMainView());
}

void VelmarkApp::closeMoreView()
{
    m_pMoreInfoView.reset();
    m_pButtonBar->setSelectIndex(m_nPage);
}

void VelmarkApp::showAlertSheet(const StringData& title, const StringData& cancelText, const StringData& confirmText,
                                const StringData& action, const StringData& message)
{
    // The dialog frees itself once it is closed.
    auto* sheet = new CAlertSheet;
    sheet->create(getMainView(), title, cancelText, confirmText, {});
    sheet->setMessage(message);
    sheet->setAction(action);
}

void VelmarkApp::showAlertView(const StringData& text, const StringData& message)
{
    auto* alert = new CAlertView;
    alert->create(text, message, {localized("close")});
    alert->setAction("cancel");
}

void VelmarkApp::showMemAlertView(int freedMB)
{
    auto* alert = new CAlertView;
    if (freedMB > SMALL_CLEAN_MB) {
        char title[120];
        std::snprintf(title, sizeof title, "%s%dMB", localized("cleanMemCount").getData(), freedMB);
        alert->create(title, "", {localized("confirm")});
        alert->setAction("cancel");
    } else {
        // Its first button takes the user to the process list to end more.
        alert->create(localized("cleanMemNote"), "", {localized("selfClean"), localized("close")});
        alert->setAction("selfClean");
    }
}

void VelmarkApp::waitForTheSystem()
{
    // The kernel's sleep, the one pause of the program: the core waits with
    // it between its retries and the snapshot tool between its refreshes,
    // and a fake kernel records it instead of waiting.
    m_kernel.sleep(std::chrono::seconds(1));
}

std::string VelmarkApp::endingOffReason() const
{
    if (m_pSysInfoView && !m_pSysInfoView->procListFault().empty())
        return m_pSysInfoView->procListFault();
    if (m_pProcessInfoView && !m_pProcessInfoView->procListFault().empty())
        return m_pProcessInfoView->procListFault();
    return {};
}

bool VelmarkApp::refuseWhileEndingIsOff()
{
    const std::string reason = endingOffReason();
    if (reason.empty())
        return false;
    showAlertView(localized("endingOffTitle"), localized("endingOffMessage") + reason.c_str());
    return true;
}

void VelmarkApp::confirmClean()
{
    if (refuseWhileEndingIsOff())
        return;
    const int before = m_pSysInfoView->retMemFree();
    m_pSysInfoView->CleanProc();
    waitForTheSystem();
    m_pSysInfoView->UpdateSysInfo();
    showMemAlertView(m_pSysInfoView->retMemFree() - before);
}

void VelmarkApp::confirmKill()
{
    if (refuseWhileEndingIsOff())
        return;
    const base::Status killed = m_pProcessInfoView->killSelectProc();
    if (killed)
        waitForTheSystem();
    m_pProcessInfoView->updatProcList();
    if (!killed)
        showKillFailure(killed.error());
}

StringData VelmarkApp::selectProcText() const
{
    const ProcessInfo* process = m_pProcessInfoView->getSelectProc();
    if (!process)
        return StringData();
    char text[64];
    std::snprintf(text, sizeof text, "%s (ID:%d)", process->procName, process->pid);
    return localized("killAlertMessage") + text;
}

void VelmarkApp::showKillFailure(const base::Error& error)
{
    // ESRCH: the confirmed process ended before the signal, and whatever
    // holds its name or id now was left alone.
    if (error.code == ESRCH) {
        showAlertView(localized("killGoneTitle"), selectProcText());
        return;
    }
    const StringData reason = error.code == EPERM ? localized("killNotPermitted") : StringData(error.text.c_str());
    showAlertView(localized("killFailedTitle"), reason);
}

void VelmarkApp::sortProcList(unsigned segment)
{
    // Segment 1 is the blank separator: it only refreshes.
    if (segment == 0)
        m_pProcessInfoView->setSortType(SORT_BY_MEM);
    else if (segment == 2)
        m_pProcessInfoView->setSortType(SORT_BY_NAME);
    m_pProcessInfoView->updatProcList();
}

bool VelmarkApp::OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam, unsigned)
{
    if (name == "memClean") {
        showSysInfo();
    } else if (name == "memList") {
        showProcList();
    } else if (name == "more") {
        showMoreView();
    } else if (name == "showProcList" || name == "selfClean") {
        m_pButtonBar->setSelectIndex(1);
        showProcList();
    } else if (name == "clean") {
        if (!refuseWhileEndingIsOff())
            showAlertSheet(localized("cleanAlertTitle"), localized("cancel"), localized("confirm"), "confirmClean");
    } else if (name == "confirmClean") {
        confirmClean();
    } else if (name == "confirmKill") {
        confirmKill();
    } else if (name == "update") {
        if (m_nPage == 0)
            m_pSysInfoView->UpdateSysInfo();
        else
            m_pProcessInfoView->updatProcList();
    } else if (name == "killProc") {
        if (refuseWhileEndingIsOff())
            return true;
        if (m_pProcessInfoView->checkSelectProc())
            showAlertSheet(localized("killAlertTitle"), localized("cancel"), localized("confirm"), "confirmKill",
                           selectProcText());
        else
            showAlertView(localized("noteViewTitle"));
    } else if (name == "selectProc") {
        m_pProcessInfoView->enableKillButton();
        m_pProcessInfoView->setSelectProcIndex(static_cast<int>(wparam));
    } else if (name == "SegmentSelected") {
        sortProcList(wparam);
    } else if (name == "sbSearchButtonClick") {
        m_pProcessInfoView->HideSearchBar();
        m_pProcessInfoView->showSearchResult();
    } else if (name == "sbTextChange") {
        if (!params.empty())
            m_pProcessInfoView->SetSearchStr(params[0].getData());
    } else if (name == "sbCancelButtonClick") {
        m_pProcessInfoView->HideSearchBar();
    } else if (name == "moreCancel") {
        closeMoreView();
    }
    return true;
}

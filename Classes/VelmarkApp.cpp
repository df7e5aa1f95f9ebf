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
#include "iPhoneLib/OS2X/ProgressHUD.h"

#include "Platform/Kernel/LinuxKernel.h"
#include "Platform/Kernel/LockedKernel.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

constexpr TRECT PAGE_RECT = {0, 0, 320, 367};
// A clean that gains no more than this is reported as having done little.
constexpr int SMALL_CLEAN_MB = 3;
// The waiting overlay, 180 x 140 in the middle of the 320 x 460 root.
constexpr TRECT HUD_RECT = {70, 160, 250, 300};

} // namespace

kernel::KernelInterface& VelmarkApp::machine()
{
    // The clean reads the process table off the main thread while the
    // screens and /metrics read it on the main thread.
    static kernel::LinuxKernel thisMachine;
    static kernel::LockedKernel sharedByThreads(thisMachine);
    return sharedByThreads;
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
    m_pWorkingHUD.reset();
}

StringData VelmarkApp::procListPath() const
{
    // Looked up when a page is built and handed to its constructor, so a path set later does not
    // reach a page that already exists.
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

    // Detached until a kill or a clean is under way.
    m_pWorkingHUD = std::make_unique<CProgressHUD>();
    m_pWorkingHUD->create(HUD_RECT, root, false);
    m_pWorkingHUD->SetBackColor(0, 0, 0, 0.7f);

    showSysInfo();
    // Said at once rather than at the first kill: whoever opens the screen
    // learns that it will end nothing until it is restarted.
    refuseWhileEndingIsOff();
    setLiveInterval(m_fLiveInterval);
}

void VelmarkApp::setLiveInterval(float seconds)
{
    m_fLiveInterval = seconds;
    // Before the launch there is no run loop to tick on; initinstance
    // starts it.
    if (!m_pPageContainer)
        return;
    if (seconds > 0)
        m_liveTimer.start(seconds, true, [this] { refreshLive(); });
    else
        m_liveTimer.stop();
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
    // Opening this view left m_nPage alone, so it still names the page underneath: opened over the
    // process list, it gives index 1.
    m_pButtonBar->setSelectIndex(m_nPage);
}

void VelmarkApp::showAlertSheet(const StringData& title, const StringData& cancelText, const StringData& confirmText,
                                const StringData& action, const StringData& message)
{
    // The dialog frees itself once it is closed.
    auto* sheet = new CAlertSheet;
    sheet->create(getMainView(), title, cancelText, confirmText, {});
    sheet->setMessage(message);
    // The action comes back to OnCommand as a command name, so it must be one handled there, such
    // as confirmClean.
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
    // A gain of 4 shows the figure; 3, 0 or a negative difference, when other programs took memory
    // meanwhile, shows the note instead.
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

void VelmarkApp::waitForTheSystem(std::function<void()> then)
{
    m_waitTimer.start(1.0f, false, std::move(then));
}

void VelmarkApp::beginWork(const char* key)
{
    m_bWorking = true;
    m_pWorkingHUD->setHudText(key);
    m_pWorkingHUD->startWaitAnimation();
}

void VelmarkApp::endWork()
{
    m_pWorkingHUD->stopWaitAnimation();
    m_bWorking = false;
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
    beginWork("cleanWorking");
    // Ending the black-listed processes and filling the block may wait
    // (the core retries a failed table read a second apart): off the main
    // thread, on the page's own lists and the shared kernel.
    SysInfoView* page = m_pSysInfoView.get();
    RunInBackground([page] { page->CleanProc(); },
                    [this, before] {
                        waitForTheSystem([this, before] {
                            m_pSysInfoView->UpdateSysInfo();
                            endWork();
                            showMemAlertView(m_pSysInfoView->retMemFree() - before);
                        });
                    });
}

void VelmarkApp::confirmKill()
{
    // A confirmation that arrives while ending is off is refused with the
    // notice, whatever it names.
    if (refuseWhileEndingIsOff()) {
        m_killTarget.reset();
        return;
    }
    if (!m_killTarget)
        return;
    const ProcessInfo target = *std::exchange(m_killTarget, std::nullopt);
    const base::Status killed = m_pProcessInfoView->killProc(target);
    if (!killed) {
        m_pProcessInfoView->updatProcList();
        showKillFailure(killed.error(), target);
        return;
    }
    beginWork("killWorking");
    waitForTheSystem([this] {
        m_pProcessInfoView->updatProcList();
        endWork();
    });
}

void VelmarkApp::askToKill()
{
    const ProcessInfo* selected = m_pProcessInfoView->getSelectProc();
    if (!m_pProcessInfoView->checkSelectProc() || !selected) {
        showAlertView(localized("noteViewTitle"));
        return;
    }
    m_killTarget = *selected;
    showAlertSheet(localized("killAlertTitle"), localized("cancel"), localized("confirm"), "confirmKill",
                   procText(*selected));
}

StringData VelmarkApp::procText(const ProcessInfo& process)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s (ID:%d)", process.procName, process.pid);
    return localized("killAlertMessage") + text;
}

void VelmarkApp::showKillFailure(const base::Error& error, const ProcessInfo& process)
{
    // ESRCH: the confirmed process ended before the signal, and whatever
    // holds its name or id now was left alone.
    if (error.code == ESRCH) {
        showAlertView(localized("killGoneTitle"), procText(process));
        return;
    }
    const StringData reason = error.code == EPERM ? localized("killNotPermitted") : StringData(error.text.c_str());
    showAlertView(localized("killFailedTitle"), reason);
}

void VelmarkApp::refreshLive()
{
    // Nothing changes under a dialog, the More screen, a page on its way
    // in or the overlay of a kill or a clean; the next tick catches up.
    if (m_bWorking || m_pMoreInfoView || isDialogShown() || m_pPageContainer->isTransitioning())
        return;
    if (m_nPage == 0)
        m_pSysInfoView->UpdateSysInfo();
    else
        m_pProcessInfoView->refreshInPlace();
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
        // One kill or clean at a time: the overlay says one is under way.
        if (!m_bWorking && !refuseWhileEndingIsOff())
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
        if (!m_bWorking && !refuseWhileEndingIsOff())
            askToKill();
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

// The program's application object and dispatcher: builds the frame (tab
// bar, top bar with logo and refresh button, page container) once the
// application has launched, owns every top-level view, and turns every
// command that reaches it into a page change, a call on a page or a dialog.
#ifndef CLASSES_VELMARKAPP_H
#define CLASSES_VELMARKAPP_H

#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/LoopTimer.h"

#include "Classes/ProcessInfo.h"

#include "Platform/Kernel/KernelInterface.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CButton;
class CButtonBar;
class CMoreInfoView;
class CNavBar;
class CProgressHUD;
class CView;
class MainView;
class ProcessInfoView;
class SysInfoView;

class VelmarkApp : public CApplication
{
public:
    // The application object: the one that exists, or a new VelmarkApp on
    // this machine's kernel.
    static CApplication* instance();
    // This machine's kernel, which the application object of instance()
    // reads; it outlives the application.
    static kernel::KernelInterface& machine();

    // The pages read the system through kernel, which outlives the application.
    explicit VelmarkApp(kernel::KernelInterface& kernel);
    ~VelmarkApp() override;

    void initinstance() override;
    // Every command ends here; names the table does not know are ignored.
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override;

    // The lists file the pages read; the bundle's unless set before the
    // application has launched.
    void setProcListPath(const StringData& path) { m_procListPath = path; }
    // Live mode: the page shown is refreshed every `seconds` (0: never, as
    // by default), from the launch or from now when it has launched.
    void setLiveInterval(float seconds);

    // Skin, image and default skin directories: the bundle's "skins" folder.
    void initResoursePath();
    void showSysInfo();
    void showProcList();
    void showMoreView();
    // A confirmation whose confirm button posts action; message, when given,
    // names what is to be confirmed.
    void showAlertSheet(const StringData& title, const StringData& cancelText, const StringData& confirmText,
                        const StringData& action, const StringData& message = StringData());
    // A notice with one close button.
    void showAlertView(const StringData& text, const StringData& message = StringData());
    // The result of a one-key clean: the megabytes gained, or for 3 MB or
    // less a notice that offers the process list.
    void showMemAlertView(int freedMB);

    MainView* getPageContainer() const { return m_pPageContainer.get(); }
    CNavBar* getNavBar() const { return m_pNavBar.get(); }
    CButtonBar* getButtonBar() const { return m_pButtonBar.get(); }
    SysInfoView* getSysInfoView() const { return m_pSysInfoView.get(); }
    ProcessInfoView* getProcessInfoView() const { return m_pProcessInfoView.get(); }
    CMoreInfoView* getMoreInfoView() const { return m_pMoreInfoView.get(); }
    int getPage() const { return m_nPage; }
    // True from a confirmed kill or clean until its result is on screen.
    bool isWorking() const { return m_bWorking; }
    CProgressHUD* getWorkingHUD() const { return m_pWorkingHUD.get(); }

private:
    StringData procListPath() const;
    // True, with the highlight given back to the tab of the page shown, while
    // the container still moves a page in.
    bool pageChangeRefused();
    // After a clean or a kill the figures are read again only once the
    // system has had a moment to hand the memory back: `then` runs on the
    // run loop a second later, which serves the screen meanwhile.
    void waitForTheSystem(std::function<void()> then);
    // The waiting overlay with the text of key, until endWork().
    void beginWork(const char* key);
    void endWork();
    void confirmClean();
    void confirmKill();
    // Asks to confirm the end of the selected process, which the sheet names.
    void askToKill();
    // A process by name and id, as the kill dialogs name it.
    static StringData procText(const ProcessInfo& process);
    void showKillFailure(const base::Error& error, const ProcessInfo& process);
    // Why ending processes is off (a page's lists file could not be used),
    // or empty.
    std::string endingOffReason() const;
    // The guard at the start of every kill and clean: true, after a notice
    // that says why, when ending processes is off.
    bool refuseWhileEndingIsOff();
    // Live mode's tick: refreshes the page shown unless something is in
    // front of it or under way.
    void refreshLive();
    void sortProcList(unsigned segment);
    void closeMoreView();

    std::unique_ptr<MainView> m_pPageContainer;
    std::unique_ptr<CNavBar> m_pNavBar;
    std::unique_ptr<CButtonBar> m_pButtonBar;
    std::unique_ptr<SysInfoView> m_pSysInfoView;
    std::unique_ptr<ProcessInfoView> m_pProcessInfoView;
    std::unique_ptr<CView> m_pLogoView;
    std::unique_ptr<CButton> m_pUpdateButton;
    std::unique_ptr<CMoreInfoView> m_pMoreInfoView;
    std::unique_ptr<CProgressHUD> m_pWorkingHUD;
    int m_nPage = 0;
    StringData m_procListPath;
    // The process the open kill sheet names: the one a confirmation ends,
    // whatever is tapped between the press and its delivery.
    std::optional<ProcessInfo> m_killTarget;
    bool m_bWorking = false;
    CLoopTimer m_waitTimer;
    float m_fLiveInterval = 0;
    CLoopTimer m_liveTimer;

    kernel::KernelInterface& m_kernel;
};

#endif

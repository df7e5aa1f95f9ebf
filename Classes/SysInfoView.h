// The memory page: a gauge whose needle shows how much of the device's
// memory is in use, the free and total memory, the three processes that use
// the most memory, the one-key clean button and a way into the process list.
// It acts only when the controller asks; its buttons send commands up.
#ifndef CLASSES_SYSINFOVIEW_H
#define CLASSES_SYSINFOVIEW_H

#include "iPhoneLib/OS2X/View.h"

#include "Classes/SysInfo.h"

#include "Platform/Kernel/KernelInterface.h"

#include <memory>

class CButton;
class CLabelView;
class RotateView;

class SysInfoView : public CView
{
public:
    // The page's own SysInfo reads `kernel` and the lists file at procListPath.
    SysInfoView(kernel::KernelInterface& kernel, StringData procListPath);
    ~SysInfoView() override;

    // Framework messages stop at this page.
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override;
    // Builds the controls and shows the first figures.
    void OnCreate() override;

    // Re-reads the system and redraws every figure.
    void UpdateSysInfo();
    // One-key clean: ends the black-listed processes and makes the system
    // release cached memory; 1 when the release block was obtained. Does not
    // refresh the page. It may block for as long as the core retries, and
    // touches no view and nothing a refresh changes, so it may run off the
    // main thread while the page goes on being shown.
    int CleanProc();
    // Whole MB counted as free at the last refresh, this program's own
    // memory included.
    int retMemFree();
    // Why the page's lists file could not be used, or empty (SysInfo).
    const std::string& procListFault() const { return m_pSysInfo->procListFault(); }

private:
    std::unique_ptr<CLabelView> addLabel(const TRECT& rect, int fontSize);
    void showTopThree();

    std::unique_ptr<CButton> m_pProcListBtn;
    std::unique_ptr<CButton> m_pCleanBtn;
    std::unique_ptr<RotateView> m_pRotateView;
    std::unique_ptr<CLabelView> m_pMinLabel;
    std::unique_ptr<CLabelView> m_pMaxLabel;
    std::unique_ptr<CLabelView> m_pMemLabel;
    std::unique_ptr<CLabelView> m_pListTitle;
    std::unique_ptr<CLabelView> m_pTopName1;
    std::unique_ptr<CLabelView> m_pTopName2;
    std::unique_ptr<CLabelView> m_pTopName3;
    std::unique_ptr<CLabelView> m_pTopMem1;
    std::unique_ptr<CLabelView> m_pTopMem2;
    std::unique_ptr<CLabelView> m_pTopMem3;
    std::unique_ptr<SysInfo> m_pSysInfo;
    float m_fRadius = 0.0f;
    float m_fFreeMem = 0.0f;

    kernel::KernelInterface& m_kernel;
    StringData m_procListPath;
};

#endif

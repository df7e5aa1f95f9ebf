#include "Classes/SysInfoView.h"

#include "Classes/FigureText.h"
#include "Classes/Localized.h"
#include "Classes/PageFigures.h"
#include "Classes/RotateView.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/LabelView.h"

namespace {

constexpr UITextAlignment ALIGN_CENTRE = 1;
// The needle picture's centre lies this far above the gauge's pivot.
constexpr float NEEDLE_RADIUS = 52.0f;
constexpr int TOP_ROWS = 3;

} // namespace

SysInfoView::SysInfoView(kernel::KernelInterface& kernel, StringData procListPath)
    : m_kernel(kernel), m_procListPath(std::move(procListPath))
{
}

SysInfoView::~SysInfoView() = default;

bool SysInfoView::OnMessage(MESSAGE_TYPE, MSGPARAM, MSGPARAM)
{
    return true;
}

std::unique_ptr<CLabelView> SysInfoView::addLabel(const TRECT& rect, int fontSize)
{
    auto label = std::make_unique<CLabelView>();
    label->create(rect, this);
    label->setFontSize(fontSize);
    label->setTextAlignment(ALIGN_CENTRE);
    return label;
}

void SysInfoView::OnCreate()
{
    m_pCleanBtn = std::make_unique<CButton>();
    m_pCleanBtn->create(localized("OneKeyClean"), "clean", {80, 321, 240, 361}, this, BUTTON_PUSH);
    m_pCleanBtn->setBkImg("clean.png");
    m_pCleanBtn->setFontSize(18);

    m_pProcListBtn = std::make_unique<CButton>();
    m_pProcListBtn->create("", "showProcList", {19, 181, 301, 202}, this, BUTTON_PUSH);
    m_pProcListBtn->setBkImg("indicator.png");
    m_pProcListBtn->SetBackColor(0, 0, 0, 0);

    // The figures over the dark dial are white.
    m_pMemLabel = addLabel({30, 10, 290, 40}, 16);
    // The scale's ends, wide enough for a desktop's total ("131072MB") and
    // centred where the handheld's narrower labels were.
    m_pMinLabel = addLabel({39, 136, 109, 154}, 12);
    m_pMaxLabel = addLabel({211, 136, 281, 154}, 12);
    for (CLabelView* label : {m_pMemLabel.get(), m_pMinLabel.get(), m_pMaxLabel.get()}) {
        label->SetBackColor(0, 0, 0, 0);
        label->setTextColor(1, 1, 1, 1);
    }
    m_pMinLabel->setText("0MB");

    m_pRotateView = std::make_unique<RotateView>();
    m_pRotateView->create({152, 50, 165, 155}, this);
    m_pRotateView->SetBackColor(0, 0, 0, 0);
    m_pRotateView->setBackImg("arrow.png", false);
    m_fRadius = NEEDLE_RADIUS;

    // The heading and the rows lie on the light panel: black on clear.
    m_pListTitle = addLabel({20, 178, 160, 208}, 16);
    m_pListTitle->setText(localized("MemUsedList"));
    m_pTopName1 = addLabel({30, 208, 180, 242}, 15);
    m_pTopMem1 = addLabel({180, 208, 290, 242}, 15);
    m_pTopName2 = addLabel({30, 242, 180, 274}, 15);
    m_pTopMem2 = addLabel({180, 242, 290, 274}, 15);
    m_pTopName3 = addLabel({30, 274, 180, 305}, 15);
    m_pTopMem3 = addLabel({180, 274, 290, 305}, 15);
    for (CLabelView* label : {m_pListTitle.get(), m_pTopName1.get(), m_pTopMem1.get(), m_pTopName2.get(),
                              m_pTopMem2.get(), m_pTopName3.get(), m_pTopMem3.get()}) {
        label->SetBackColor(1, 1, 1, 0);
        label->setTextColor(0, 0, 0, 1);
    }

    m_pSysInfo = std::make_unique<SysInfo>(m_kernel, m_procListPath);
    UpdateSysInfo();
}

void SysInfoView::UpdateSysInfo()
{
    m_pSysInfo->updateInfo();
    const MemInfo& mem = *m_pSysInfo->retMemInfo();
    // A failed memory reading (already reported) leaves every figure 0; the
    // page then keeps the last figures it showed rather than "of 0MB".
    if (mem.totalMem == 0) {
        showTopThree();
        return;
    }
    const ProcessInfo* self = m_pSysInfo->retSelfInfo();
    // The program's own resident memory counts as free: it is what the user
    // gets back by leaving it.
    m_fFreeMem = static_cast<float>(mem.freeMem) + (self ? self->memSize : 0.0f);

    m_pMemLabel->setText(memLineText(localized("freeMem"), m_fFreeMem, localized("totalMem"), mem.totalMem));
    m_pMaxLabel->setText(wholeMBText(mem.totalMem));
    m_pRotateView->RotateImage(m_fRadius, needleAngle(m_fFreeMem, mem.totalMem));
    showTopThree();
}

void SysInfoView::showTopThree()
{
    CLabelView* const names[TOP_ROWS] = {m_pTopName1.get(), m_pTopName2.get(), m_pTopName3.get()};
    CLabelView* const sizes[TOP_ROWS] = {m_pTopMem1.get(), m_pTopMem2.get(), m_pTopMem3.get()};
    int row = 0;
    for (int i = 0; i < m_pSysInfo->retProcessNum() && row < TOP_ROWS; ++i) {
        const ProcessInfo* process = m_pSysInfo->retProcessInfo(i, SORT_BY_MEM);
        if (isCompanionProcess(process->procName))
            continue;
        names[row]->setText(process->procName);
        sizes[row]->setText(memSizeText(process->memSize));
        ++row;
    }
    // With fewer processes the rows left over are blank, not stale.
    for (; row < TOP_ROWS; ++row) {
        names[row]->setText("");
        sizes[row]->setText("");
    }
}

int SysInfoView::CleanProc()
{
    m_pSysInfo->killBlackProc();
    return m_pSysInfo->memFree();
}

int SysInfoView::retMemFree()
{
    const ProcessInfo* self = m_pSysInfo->retSelfInfo();
    return (self ? static_cast<int>(self->memSize) : 0) + m_pSysInfo->retMemInfo()->freeMem;
}

// A native text label. Text, colour, font and alignment go straight into the
// label and are read back from it: a list shows thousands of these, so the
// wrapper keeps nothing the label already holds.
#ifndef IPHONELIB_OS2X_LABELVIEW_H
#define IPHONELIB_OS2X_LABELVIEW_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/BlockPool.h"
#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/Ref.h"

#include "SysLib/util/StringData.h"

// The label's native peer; it adds nothing to the toolkit's label. Pooled,
// as is its wrapper: a process list replaces thousands of each on every refresh.
class PLabelView : public toolkit::Label, public toolkit::Pooled<PLabelView>
{
public:
    using toolkit::Label::Label;
};

// The handheld toolkit's alignment numbers: 0 left, 1 centre, 2 right.
typedef int UITextAlignment;

class CLabelView : public CView, public toolkit::Pooled<CLabelView>
{
public:
    CLabelView() = default;

    // Builds the label at rect in 12-point "Times New Roman", left-aligned,
    // as many lines as the frame holds, and attaches it to parent (when
    // given). Keeps the toolkit's own background. Returns true.
    bool create(const TRECT& rect, CView* parent);

    // The UTF-8 bytes of text.
    void setText(const StringData& text);
    // Keeps the font family, changes the size.
    void setFontSize(int size);
    void setTextColor(float red, float green, float blue, float alpha);
    void setTextAlignment(UITextAlignment align);

    PLabelView* getLabel() const { return m_pLabel; }
    // 0 before create.
    int getFontSize() const { return m_pLabel ? static_cast<int>(m_pLabel->font().size) : 0; }
    UITextAlignment getAlignment() const
    {
        return m_pLabel ? static_cast<UITextAlignment>(m_pLabel->textAlignment()) : 0;
    }

private:
    // Also the view's native view, which owns it.
    PLabelView* m_pLabel = nullptr;
};

#endif

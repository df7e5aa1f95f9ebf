// A native text label. Text, colour, size and alignment go straight into the
// label; only the font size, font name, line count and alignment are kept.
#ifndef IPHONELIB_OS2X_LABELVIEW_H
#define IPHONELIB_OS2X_LABELVIEW_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/TextStyle.h"

#include "SysLib/util/StringData.h"

// The label's native peer; it adds nothing to the toolkit's label.
class PLabelView : public toolkit::Label
{
public:
    using toolkit::Label::Label;
};

// The handheld toolkit's alignment numbers: 0 left, 1 centre, 2 right.
typedef int UITextAlignment;

class CLabelView : public CView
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
    int getFontSize() const { return m_nFontSize; }
    const StringData& getFontName() const { return m_fontName; }
    int getAlignment() const { return m_nAlignment; }

private:
    // Also the view's native view, which owns it.
    PLabelView* m_pLabel = nullptr;
    toolkit::Font m_pFont;
    int m_nFontSize = 0;
    int m_nLines = 0;
    StringData m_fontName;
    UITextAlignment m_nAlignment = 0;
};

#endif

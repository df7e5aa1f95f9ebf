// A view that draws one line of text itself: a "Localizable" key, looked up
// each time the view is drawn, in the bold system font, centred and
// shortened in the middle when it does not fit.
#ifndef IPHONELIB_OS2X_TITLEVIEW_H
#define IPHONELIB_OS2X_TITLEVIEW_H

#include "iPhoneLib/OS2X/View.h"

#include "SysLib/util/StringData.h"

class CTitleView : public CView
{
public:
    CTitleView() = default;

    // The two numbers are kept for the content files that give them; the
    // drawing does not use them. None of the setters asks for a redraw.
    void SetText(StringData text, float first, float second);
    void SetTextColor(float red, float green, float blue, float alpha);
    void SetFontSize(int size);

    // Draws the text on WM_PAINT. Every message stops here: none is passed
    // on to the parent. Returns 1.
    bool OnMessage(MESSAGE_TYPE msg, MSGPARAM wparam, MSGPARAM lparam) override;

    const StringData& getText() const { return m_text; }
    float getValue1() const { return m_fValue1; }
    float getValue2() const { return m_fValue2; }

private:
    StringData m_text;
    float m_fValue1 = 0;
    float m_fValue2 = 0;
    int m_nFontSize = 12;
    float m_nRed = 0;
    float m_nGreen = 0;
    float m_nBlue = 0;
    float m_nAlpha = 1;
};

#endif

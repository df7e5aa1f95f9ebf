// A small waiting overlay: a rounded rectangle with a spinning indicator and
// one line of text under it, attached to its parent while work goes on.
#ifndef IPHONELIB_OS2X_PROGRESSHUD_H
#define IPHONELIB_OS2X_PROGRESSHUD_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/ActivityIndicator.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/View.h"

#include "SysLib/util/StringData.h"

#include <string>

// The overlay's native peer: draws the rectangle and the text itself and
// holds the indicator.
class PProgressHUD : public toolkit::View
{
public:
    // Centres a 30 x 30 indicator 10 points above the middle of the frame;
    // the view's own background stays clear.
    explicit PProgressHUD(toolkit::Rect frame);

    void setText(const std::string& text);
    const std::string& getText() const { return text; }
    void startWaitAnimation();
    void stopWaitAnimation();
    // The fill colour of the rounded rectangle.
    void SetBackColor(float red, float green, float blue, float alpha);
    toolkit::ActivityIndicator& getIndicator() const { return *indicator; }

protected:
    void draw(toolkit::GraphicsContext& context, toolkit::Rect rect) override;

private:
    toolkit::Ref<toolkit::ActivityIndicator> indicator;
    std::string text;
    float m_nRed = 0;
    float m_nGreen = 0;
    float m_nBlue = 0;
    float m_nAlpha = 0;
};

class CProgressHUD : public CView
{
public:
    CProgressHUD() = default;
    ~CProgressHUD() override;

    // Builds the overlay at rect. It always knows its parent; it is attached
    // to it only when show is true, otherwise startWaitAnimation attaches it.
    void create(const TRECT& rect, CView* parent, bool show);
    // Shows the "Localizable" text of m_hudText under a spinning indicator
    // and attaches the overlay; the result of showView.
    bool startWaitAnimation();
    // Stops the indicator and detaches the overlay; the result of hideView.
    bool stopWaitAnimation();
    // The colour of the rounded rectangle; the view itself stays clear.
    void SetBackColor(float red, float green, float blue, float alpha);

    // Key of the text under the indicator, used from the next start; empty
    // (as after construction) shows no text.
    void setHudText(const StringData& key) { m_hudText = key; }
    PProgressHUD* getHudView() const { return m_pHudView; }

private:
    // Also the view's native view, which owns it.
    PProgressHUD* m_pHudView = nullptr;
    StringData m_hudText;
};

#endif

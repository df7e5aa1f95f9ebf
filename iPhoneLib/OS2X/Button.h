// A push button or an on/off switch carrying a command, its parameters and
// one word of user data; operating the control hands that command to the
// parent view, from where it travels up to the application object.
#ifndef IPHONELIB_OS2X_BUTTON_H
#define IPHONELIB_OS2X_BUTTON_H

#include "iPhoneLib/OS2X/View.h"

#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/Font.h"
#include "Platform/Toolkit/Object.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/Switch.h"

#include "SysLib/util/StringData.h"

#include <vector>

// The kind of control a CButton builds; any other value builds none.
enum BUTTON_TYPE : int {
    BUTTON_PUSH = 0,
    BUTTON_SWITCH = 1,
};

class CButton;

// Receives the control's events and turns them into the button's command.
class PObject : public toolkit::Object, public toolkit::ControlTarget
{
public:
    // Ties the receiver to its button (null once the button is gone) and
    // forgets the switch state reported so far.
    void setButton(CButton* button);
    // Records a switch state set by the program, so that it is not taken
    // for the user's change.
    void setCheck(bool check) { m_bSwitchValue = check; }
    bool getCheck() const { return m_bSwitchValue; }

    // The push button was released inside.
    void buttonEvent();
    // The switch was released inside: reports a changed state only.
    void onSwitchChange();

    // Routes a release inside to the handler of the control that sent it.
    void controlEvent(toolkit::Control& sender, toolkit::ControlEvent event) override;

private:
    CButton* m_pButton = nullptr;
    bool m_bSwitchValue = false;
};

class CButton : public CView
{
public:
    CButton() = default;
    ~CButton() override;

    // Builds a push button titled with the "Localizable" text of title, or
    // a switch; any other type builds nothing but still records the parent
    // and the rectangle. Returns true.
    bool create(const StringData& title, const StringData& action, TRECT rect, CView* parent, BUTTON_TYPE type);

    // Push button only.
    void setEnable(bool enable);
    // Builds the title font at that size; applied to a push button's title.
    void setFontSize(int size);
    void setData(void* data) { m_pData = data; }
    // Switch only: sets the state without reporting it as a user action.
    void setCheck(bool check);
    // Push button only: the image, or the background image, for the normal
    // state, looked up in the image directory, then the skin directory, then
    // the default skin directory. False (and logged) when it cannot load.
    bool setImg(const StringData& name);
    bool setBkImg(const StringData& name);
    void setParamVec(const std::vector<StringData>& params) { m_paramVec = params; }

    const StringData& getAction() const { return m_action; }
    const std::vector<StringData>& getParamVec() const { return m_paramVec; }
    void* getData() const { return m_pData; }
    int getFontSize() const { return m_nFontSize; }
    const toolkit::Font& getFont() const { return m_pFont; }
    toolkit::Button* getUIButton() const { return m_pUIButton.get(); }
    toolkit::Switch* getUISwitch() const { return m_pUISwitch.get(); }
    // The push button or the switch; null when create built neither.
    toolkit::Control* getControl() const;

private:
    friend class PObject;

    void createPushButton(const StringData& title, const TRECT& rect, CView* parent);
    void createSwitch(const TRECT& rect, CView* parent);
    using PictureSetter = void (toolkit::Button::*)(toolkit::Ref<toolkit::Image>, toolkit::ControlState);
    // Loads the picture and hands it to the push button's setter for the
    // normal state.
    bool setPicture(const StringData& name, PictureSetter setter);

    StringData m_action;
    std::vector<StringData> m_paramVec;
    void* m_pData = nullptr;
    toolkit::Ref<toolkit::Button> m_pUIButton;
    toolkit::Ref<toolkit::Switch> m_pUISwitch;
    toolkit::Ref<PObject> m_pObject;
    int m_nButtonType = 0;
    toolkit::Font m_pFont;
    int m_nFontSize = 0;
    StringData m_fontName;
};

#endif

#include "iPhoneLib/OS2X/Button.h"

#include "iPhoneLib/OS2X/Application.h"
#include "iPhoneLib/OS2X/Resource.h"

#include "SysLib/util/VFile.h"
#include "SysLib/util/cpLog.h"

#include <cstdint>

namespace {

// The user data as a command word. The data is pointer-sized and a word is
// 32 bits: what travels is the low 32 bits, which hold every row number and
// flag the program stores there.
unsigned dataWord(void* data) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data)); }

// A button picture: the image directory first, then the skin directories.
toolkit::Ref<toolkit::Image> loadButtonImage(const StringData& name)
{
    const StringData inImgDir = CApplication::instance()->getImgDir() + name;
    if (VFile::isFileExist(inImgDir))
        return toolkit::Image::fromFile(inImgDir.getData());
    return loadSkinImage(name);
}

} // namespace

void PObject::setButton(CButton* button)
{
    m_pButton = button;
    m_bSwitchValue = false;
}

void PObject::buttonEvent()
{
    if (!m_pButton || !m_pButton->getParent())
        return;
    // The receiver may delete the button (a screen closing on its own
    // cancel button does): send copies and read nothing of the button
    // afterwards.
    CView* parent = m_pButton->getParent();
    const StringData action = m_pButton->m_action;
    parent->OnCommand(action, m_pButton->m_paramVec, dataWord(m_pButton->m_pData), 0);
}

void PObject::onSwitchChange()
{
    if (!m_pButton)
        return;
    const toolkit::Switch* uiSwitch = m_pButton->m_pUISwitch.get();
    const bool state = uiSwitch && uiSwitch->isOn();
    if (state == m_bSwitchValue)
        return;
    m_bSwitchValue = state;
    CView* parent = m_pButton->getParent();
    if (!parent)
        return;
    const StringData action = m_pButton->m_action;
    parent->SendCommand(action, state ? 1 : 0, dataWord(m_pButton->m_pData));
}

void PObject::controlEvent(toolkit::Control& sender, toolkit::ControlEvent)
{
    if (!m_pButton)
        return;
    // Deleting the button releases this receiver too; it lives until the
    // handler is done.
    toolkit::Ref<PObject> keepAlive(this);
    if (&sender == m_pButton->m_pUISwitch.get())
        onSwitchChange();
    else
        buttonEvent();
}

CButton::~CButton()
{
    // Someone else may still hold the control; it must not call a receiver
    // that is going, nor the receiver a button that is gone.
    if (toolkit::Control* control = getControl())
        control->removeTarget(m_pObject.get(), toolkit::ControlEvent::TouchUpInside);
    if (m_pObject)
        m_pObject->setButton(nullptr);
}

bool CButton::create(const StringData& title, const StringData& action, TRECT rect, CView* parent,
                     BUTTON_TYPE type)
{
    m_pObject = toolkit::makeRef<PObject>();
    m_pObject->setButton(this);
    m_action = action;
    m_nFontSize = TEXT_FONT_SIZE;
    m_fontName = TEXT_FONT_NAME;
    m_pFont = toolkit::Font::named(TEXT_FONT_NAME, TEXT_FONT_SIZE);
    if (type == BUTTON_PUSH)
        createPushButton(title, rect, parent);
    else if (type == BUTTON_SWITCH)
        createSwitch(rect, parent);
    m_pParent = parent;
    m_rect = rect;
    return true;
}

void CButton::createPushButton(const StringData& title, const TRECT& rect, CView* parent)
{
    m_pUIButton = toolkit::makeRef<toolkit::Button>(static_cast<toolkit::ButtonType>(m_nButtonType));
    m_pUIButton->setEnabled(true);
    m_pUIButton->addTarget(m_pObject.get(), toolkit::ControlEvent::TouchUpInside);
    m_pUIButton->setTitle(localizedText(title), toolkit::ControlState::Normal);
    m_pNativeView = m_pUIButton;
    if (parent)
        parent->addChildView(this);
    moveView(rect);
}

void CButton::createSwitch(const TRECT& rect, CView* parent)
{
    m_pUISwitch = toolkit::makeRef<toolkit::Switch>(frameFromRect(rect));
    m_pUISwitch->addTarget(m_pObject.get(), toolkit::ControlEvent::TouchUpInside);
    m_pNativeView = m_pUISwitch;
    if (parent)
        parent->addChildView(this);
}

toolkit::Control* CButton::getControl() const
{
    if (m_pUIButton)
        return m_pUIButton.get();
    return m_pUISwitch.get();
}

void CButton::setEnable(bool enable)
{
    if (m_pUIButton)
        m_pUIButton->setEnabled(enable);
}

void CButton::setFontSize(int size)
{
    m_nFontSize = size;
    m_pFont = toolkit::Font::named(m_fontName.getData(), static_cast<float>(size));
    if (m_pUIButton)
        m_pUIButton->setFont(m_pFont);
}

void CButton::setCheck(bool check)
{
    if (!m_pUISwitch)
        return;
    m_pUISwitch->setOn(check);
    m_pObject->setCheck(check);
}

bool CButton::setImg(const StringData& name) { return setPicture(name, &toolkit::Button::setImage); }

bool CButton::setBkImg(const StringData& name) { return setPicture(name, &toolkit::Button::setBackgroundImage); }

bool CButton::setPicture(const StringData& name, PictureSetter setter)
{
    if (!m_pUIButton)
        return false;
    toolkit::Ref<toolkit::Image> image = loadButtonImage(name);
    if (!image) {
        cpLog(7, "LOAD BTN IMG ERR");
        return false;
    }
    (m_pUIButton.get()->*setter)(std::move(image), toolkit::ControlState::Normal);
    return true;
}

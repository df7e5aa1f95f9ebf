// The controls' browser page: one of each framework control on one screen,
// and every command that reaches the application printed on standard output
// so the browser tests can see a user action arrive.
#ifndef TESTS_E2E_CONTROLS_CONTROLSPAGE_H
#define TESTS_E2E_CONTROLS_CONTROLSPAGE_H

#include "DemoPage.h"

#include "iPhoneLib/OS2X/Button.h"
#include "iPhoneLib/OS2X/ButtonBar.h"
#include "iPhoneLib/OS2X/LabelView.h"
#include "iPhoneLib/OS2X/NavBar.h"
#include "iPhoneLib/OS2X/ProgressHUD.h"
#include "iPhoneLib/OS2X/TitleView.h"
#include "iPhoneLib/OS2X/View.h"

#include <string>

class ControlsPage : public DemoPage
{
public:
    // Skins and pictures come from resources.
    explicit ControlsPage(const std::string& resources);

    // The root view, to be attached to the window at launch.
    CView& root() { return m_root; }

    void initinstance() override;

private:
    CView m_root;
    CNavBar m_navBar;
    CButton m_updateButton;
    CLabelView m_label;
    CTitleView m_title;
    CButton m_switch;
    CProgressHUD m_hud;
    CButtonBar m_tabBar;
};

#endif

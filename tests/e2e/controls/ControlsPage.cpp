/*
 * Builds one screen of controls under m_root. The constructor creates the root and makes it the
 * main view; initinstance then creates each control with its parent, so the navigation bar must
 * exist before the button placed in it. Rectangles give left, top, right and bottom: the root is
 * 460 high, and the tab bar ends at 460.
 */
#include "ControlsPage.h"

ControlsPage::ControlsPage(const std::string& resources) : DemoPage(resources)
{
    m_root.create({0, 20, 320, 480}, nullptr);
    setMainView(&m_root);
}

void ControlsPage::initinstance()
{
    m_navBar.create({0, 0, 320, 44}, &m_root, true);
    m_navBar.setSkinFile("Default.ini");
    m_navBar.addNavItem("Velmark");
    m_navBar.addNavItem("Controls");

    m_updateButton.create("Update", "update", {260, 5, 310, 39}, &m_navBar, BUTTON_PUSH);
    m_updateButton.setBkImg("update.png");

    m_label.create({20, 60, 300, 90}, &m_root);
    m_label.SetBackColor(0, 0, 0, 0);
    m_label.setTextColor(1, 1, 1, 1);
    m_label.setTextAlignment(1);
    m_label.setText("Free 42.00MB");

    m_title.create({20, 100, 300, 130}, &m_root);
    m_title.SetText("Memory used by the largest processes", 0, 0);
    m_title.SetTextColor(1, 1, 1, 1);
    m_title.SetFontSize(16);

    m_switch.create("", "switchchange", {200, 140, 300, 180}, &m_root, BUTTON_SWITCH);
    // The number itself travels in the pointer, which must not be dereferenced.
    m_switch.setData(reinterpret_cast<void*>(5));

    m_hud.create({70, 200, 250, 340}, &m_root, false);
    m_hud.SetBackColor(0, 0, 0, 0.7f);
    m_hud.setHudText("Loading");
    m_hud.startWaitAnimation();

    m_tabBar.create({0, 411, 320, 460}, &m_root, "bottombar.ini", "Default.ini");
    m_tabBar.setSelectIndex(0);
}

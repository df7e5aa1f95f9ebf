/*
 * Points the skin and image lookups at one folder, prints commands, and runs a page under a
 * launcher that stays alive until the run returns.
 */
#include "DemoPage.h"

#include "Platform/Display/Launcher.h"

#include <iostream>

DemoPage::DemoPage(const std::string& resources)
{
    setSkinDir(resources.c_str());
    setDefaultSkinDir(resources.c_str());
    setImgDir(resources.c_str());
}

bool DemoPage::OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                         unsigned lparam)
{
    std::cout << "command " << name << " " << wparam << " " << lparam;
    for (const StringData& param : params)
        std::cout << " " << param;
    // endl flushes, so a test reading the output sees the line at once.
    std::cout << std::endl;
    return true;
}

int runDemoPage(int argc, char** argv, CApplication& page, display::ProgramNames names, const char* resources)
{
    const display::Launcher screen(std::move(names), {VELMARK_WEB_CLIENT_DIR, {resources}});
    return page.run(argc, argv, &screen);
}

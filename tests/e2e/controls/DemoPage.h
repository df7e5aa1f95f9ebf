// What the framework controls' demo pages share: their resources folder as
// the skin, default skin and image directory, every command that reaches
// the application printed on standard output for the browser tests, and
// the run under the display.
#ifndef TESTS_E2E_CONTROLS_DEMOPAGE_H
#define TESTS_E2E_CONTROLS_DEMOPAGE_H

#include "iPhoneLib/OS2X/Application.h"

#include "Platform/Display/Launcher.h"

#include <string>

class DemoPage : public CApplication
{
public:
    // resources ends in a separator.
    explicit DemoPage(const std::string& resources);

    // Prints "command <name> <wparam> <lparam>" and the parameters.
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override;
};

// Runs page as the application object under the display, which serves the
// web client and the files of resources; returns the exit status.
int runDemoPage(int argc, char** argv, CApplication& page, display::ProgramNames names, const char* resources);

#endif

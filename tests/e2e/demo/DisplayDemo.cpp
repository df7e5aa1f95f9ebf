// The display's demo program: the toolkit's screen in a browser, for the
// browser tests and for trying the display by hand.

#include "DemoScreen.h"

#include "Platform/Display/Launcher.h"

#include "Platform/Toolkit/Application.h"

int main(int argc, char** argv)
{
    demo::DemoScreen screen(VELMARK_DEMO_RESOURCES_DIR);
    const display::Launcher launcher({"Display demo", "velmark-display-demo"},
                                     {VELMARK_WEB_CLIENT_DIR, {VELMARK_DEMO_RESOURCES_DIR}});
    return launcher.launch(argc, argv, toolkit::makeRef<toolkit::Application>(), &screen);
}

// The controls' page in a browser, for the browser tests and for trying the
// controls by hand.

#include "ControlsPage.h"

#include "Platform/Display/Launcher.h"

int main(int argc, char** argv)
{
    ControlsPage page(VELMARK_CONTROLS_RESOURCES_DIR "/");
    g_app = &page;
    auto application = toolkit::makeRef<PApplication>();
    PApplication* delegate = application.get();
    display::DisplayFolders folders{VELMARK_WEB_CLIENT_DIR, {VELMARK_CONTROLS_RESOURCES_DIR}};
    const int status = display::runWithDisplay(argc, argv, std::move(application), delegate, folders);
    g_app = nullptr;
    return status;
}

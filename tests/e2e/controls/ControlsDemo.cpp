// The controls' page in a browser, for the browser tests and for trying the
// controls by hand.

#include "ControlsPage.h"

int main(int argc, char** argv)
{
    ControlsPage page(VELMARK_PAGE_RESOURCES_DIR "/");
    return runDemoPage(argc, argv, page, {"Controls demo", "velmark-controls-demo"}, VELMARK_PAGE_RESOURCES_DIR);
}

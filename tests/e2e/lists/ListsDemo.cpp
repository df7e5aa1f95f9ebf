// The list controls' page in a browser, for the browser tests and for
// trying the controls by hand.

#include "ListsPage.h"

int main(int argc, char** argv)
{
    ListsPage page(VELMARK_PAGE_RESOURCES_DIR "/");
    return runDemoPage(argc, argv, page, {"Lists demo", "velmark-lists-demo"}, VELMARK_PAGE_RESOURCES_DIR);
}

#pragma once
// Starts a toolkit application with its screen in web browsers: reads the
// display's own command-line options, serves the screen, prints the address
// to open and, when asked, opens it in the desktop's browser.

#include "Platform/Display/Display.h"
#include "Platform/Display/MetricsEndpoint.h"

#include "Platform/Toolkit/Ref.h"

namespace toolkit {
class Application;
class ApplicationDelegate;
}  // namespace toolkit

namespace display {

// Returns the application's exit status, or 2 for bad options and 1 when
// the screen cannot be served or its address cannot be printed. `metrics`
// is what /metrics serves when the options name a token file for it.
int runWithDisplay(int argc, char** argv, toolkit::Ref<toolkit::Application> application,
                   toolkit::ApplicationDelegate* delegate, const DisplayFolders& folders,
                   MetricsSource* metrics = nullptr);

// The folder of the running program, where its web client and resources lie.
std::filesystem::path programFolder();

}  // namespace display

#pragma once
// Starts a toolkit application with its screen in web browsers: reads the
// display's own command-line options, serves the screen, prints the address
// to open and, when asked, opens it in the desktop's browser.

#include "Platform/Display/Display.h"
#include "Platform/Display/LaunchOptions.h"

#include "Platform/Toolkit/Ref.h"

#include <functional>

namespace toolkit {
class Application;
class ApplicationDelegate;
}  // namespace toolkit

namespace display {

// Called with the options once they are read, before the screen starts,
// so the application can take what is meant for it.
using ApplicationSetup = std::function<void(const LaunchOptions&)>;

// Returns the application's exit status; 0 after --help, --version and
// --print-address; 2 for bad options or a bad configuration file; 1 when
// the secret cannot be had, the screen cannot be served or its address
// cannot be printed.
int runWithDisplay(int argc, char** argv, toolkit::Ref<toolkit::Application> application,
                   toolkit::ApplicationDelegate* delegate, const DisplayFolders& folders,
                   const ApplicationSetup& setup = {});

// The folder of the running program, where its web client and resources lie.
std::filesystem::path programFolder();

}  // namespace display

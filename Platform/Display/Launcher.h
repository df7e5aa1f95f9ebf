#pragma once
// Starts a toolkit application with its screen in web browsers: reads the
// display's own command-line options, serves the screen, prints the address
// to open and, when asked, opens it in the desktop's browser.

#include "Platform/Display/Display.h"
#include "Platform/Server/LaunchOptions.h"
#include "Platform/Server/MetricsEndpoint.h"

#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/ScreenLauncher.h"

#include <functional>
#include <string>

namespace display {

// Called with the options once they are read, before the screen starts,
// so the application can take what is meant for it.
using ApplicationSetup = std::function<void(const server::LaunchOptions&)>;

// What the screen calls the program that serves it.
struct ProgramNames {
    // Shown to people: "<title> screen: ADDRESS", the help text, the title of
    // the page that opens the browser, the subject of a self-made certificate.
    // Without a colon: readers of the start-up line take the address as what
    // follows its first ": ".
    std::string title;
    // The command's own name: --version's line, and the name in messages
    // when the command line gives none.
    std::string name;
};

// The display's way of showing a screen: serves it to web browsers on the
// main run loop. Its launch returns the application's exit status; 0 after
// --help, --version and --print-address; 2 for bad options or a bad
// configuration file; 1 when the secret cannot be had, the screen cannot be
// served or its address cannot be printed.
class Launcher final : public toolkit::ScreenLauncher {
public:
    // `metrics` is what /metrics serves when the options name a token file
    // for it.
    Launcher(ProgramNames names, DisplayFolders folders, ApplicationSetup setup = {}, server::MetricsSource* metrics = nullptr);

    int launch(int argc, char** argv, toolkit::Ref<toolkit::Application> application,
               toolkit::ApplicationDelegate* delegate) const override;

private:
    ProgramNames m_names;
    DisplayFolders m_folders;
    ApplicationSetup m_setup;
    server::MetricsSource* m_metrics;
};

// The folder of the running program, where its web client and resources lie.
std::filesystem::path programFolder();

}  // namespace display

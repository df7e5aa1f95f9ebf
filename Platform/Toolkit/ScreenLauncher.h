// How an application's screen is shown to its user: a program picks one
// (the display serves the screen to web browsers) and hands it to the
// framework's run; without one the application runs on the plain main loop
// and nothing shows its screen.
#pragma once

#include "Platform/Toolkit/Ref.h"

namespace toolkit {

class Application;
class ApplicationDelegate;

class ScreenLauncher {
public:
    // Takes what the command line says of the screen, shows it and runs
    // `application` through applicationMain until it terminates; returns the
    // program's exit status.
    virtual int launch(int argc, char** argv, Ref<Application> application, ApplicationDelegate* delegate) const = 0;

protected:
    ~ScreenLauncher() = default;
};

} // namespace toolkit

// The one application object of the process: its delegate, its active
// state and the status bar, and the launch sequence applicationMain runs.
#pragma once

#include "Platform/Toolkit/Object.h"
#include "Platform/Toolkit/Ref.h"

namespace toolkit {

class ApplicationDelegate;

enum class StatusBarStyle { Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

class Application : public Object {
public:
    Application();

    // The current context's running application, or nullptr outside
    // applicationMain.
    static Application* shared();

    const char* kindName() const override { return "Application"; }
    void inspect(PropertyList& properties) const override;

    ApplicationDelegate* delegate() const { return m_delegate; }
    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }

    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style);

    bool isActive() const { return m_active; }
    void resignActive();
    void becomeActive();

    // Tells the delegate the application will terminate (once) and stops the
    // main run loop, so applicationMain returns.
    void terminate();

protected:
    ~Application() override;

private:
    friend int applicationMain(int argc, char** argv, Ref<Application> application, ApplicationDelegate* delegate);
    void finishLaunching();

    ApplicationDelegate* m_delegate = nullptr;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    bool m_active = false;
    bool m_terminating = false;
};

// The toolkit's plain main loop: makes `application` the shared one, runs
// the main run loop (the one made main, or a new one on the system clock,
// main for the run), calls the delegate's did-finish-launching on its first
// turn, and returns 0 once terminated. SIGINT and SIGTERM terminate the
// application.
int applicationMain(int argc, char** argv, Ref<Application> application, ApplicationDelegate* delegate);

} // namespace toolkit

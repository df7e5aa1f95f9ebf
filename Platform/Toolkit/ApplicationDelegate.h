// What the application tells its delegate about its life, on the main thread.
#pragma once

namespace toolkit {

class Application;

class ApplicationDelegate {
public:
    // The run loop is running; build the window and the views here.
    virtual void applicationDidFinishLaunching(Application& application) = 0;
    // The process is about to end (SIGINT, SIGTERM or terminate()).
    virtual void applicationWillTerminate(Application& application) { (void)application; }
    virtual void applicationWillResignActive(Application& application) { (void)application; }
    virtual void applicationDidBecomeActive(Application& application) { (void)application; }

protected:
    ~ApplicationDelegate() = default;
};

} // namespace toolkit

/*
 * Tracks the active state and status bar style, reports their changes to the change tracker, and
 * runs the main loop. applicationMain() installs the application in the current context, posts
 * finishLaunching() to the loop and blocks until terminate() stops it. Delegate calls are skipped
 * when there is no delegate.
 */
#include "Platform/Toolkit/Application.h"

#include "Platform/Toolkit/ApplicationDelegate.h"
#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/PropertyList.h"
#include "Platform/Toolkit/RunLoop.h"

#include <memory>

namespace toolkit {

Application::Application()
{
    ChangeTracker::shared().objectCreated(*this);
}

Application::~Application()
{
    // Clears the context only if it still names this object, so that another application installed
    // since stays in place.
    if (Context& context = Context::current(); context.application() == this)
        context.setApplication(nullptr);
    ChangeTracker::shared().objectDestroyed(*this);
}

Application* Application::shared()
{
    return Context::current().application();
}

void Application::inspect(PropertyList& properties) const
{
    Object::inspect(properties);
    properties.add("statusBarStyle", static_cast<int>(m_statusBarStyle));
    properties.add("active", m_active);
}

void Application::setStatusBarStyle(StatusBarStyle style)
{
    if (style == m_statusBarStyle)
        return;
    m_statusBarStyle = style;
    ChangeTracker::shared().propertyChanged(*this, "statusBarStyle");
}

void Application::resignActive()
{
    if (!m_active)
        return;
    // Set before the delegate is called, so the delegate sees isActive() as false and a nested
    // call returns at the check above.
    m_active = false;
    ChangeTracker::shared().propertyChanged(*this, "active");
    if (m_delegate)
        m_delegate->applicationWillResignActive(*this);
}

void Application::becomeActive()
{
    if (m_active)
        return;
    m_active = true;
    ChangeTracker::shared().propertyChanged(*this, "active");
    if (m_delegate)
        m_delegate->applicationDidBecomeActive(*this);
}

void Application::finishLaunching()
{
    if (m_delegate)
        m_delegate->applicationDidFinishLaunching(*this);
    // Comes after did-finish-launching, so the delegate has built its views before it hears that
    // the application is active.
    becomeActive();
}

void Application::terminate()
{
    if (!m_terminating) {
        // Set before the callback, so a delegate that calls terminate() again is not told twice.
        // Stopping the loop lies outside this check and is repeated on each call.
        m_terminating = true;
        if (m_delegate)
            m_delegate->applicationWillTerminate(*this);
    }
    if (RunLoop* loop = RunLoop::current())
        loop->stop();
}

int applicationMain(int argc, char** argv, Ref<Application> application, ApplicationDelegate* delegate)
{
    (void)argc;
    (void)argv;
    std::unique_ptr<RunLoop> ownLoop;
    if (!RunLoop::current()) {
        // Held by ownLoop, which keeps the new loop alive until this function returns; a loop that
        // already exists is not owned here.
        ownLoop = std::make_unique<RunLoop>();
        ownLoop->makeMain();
    }
    RunLoop& loop = RunLoop::main();

    Context& context = Context::current();
    context.setApplication(application.get());
    application->setDelegate(delegate);
    // The handler and the posted task hold a bare pointer; the `application` parameter keeps the
    // object alive while the loop runs, and the handler is removed after it.
    loop.handleTerminationSignals([app = application.get()](int) { app->terminate(); });
    loop.post([app = application.get()] { app->finishLaunching(); });
    // Views made before the loop existed have changes no flush was posted for.
    ChangeTracker::shared().scheduleFlush();
    loop.run();
    loop.handleTerminationSignals(nullptr);
    context.setApplication(nullptr);
    return 0;
}

} // namespace toolkit

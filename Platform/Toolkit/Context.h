// The toolkit's state for the process: the running application, the change
// tracker, the redraw queue, the network controller and the accelerometer.
// One context is current at a time. The process gets its own on first use;
// a test makes a fresh one, current while it lives, so that nothing one test
// leaves there reaches the next and nothing needs putting back by hand.
#pragma once

#include "Platform/Toolkit/Accelerometer.h"
#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/NetworkController.h"
#include "Platform/Toolkit/RedrawQueue.h"

namespace toolkit {

class Application;

class Context {
public:
    // Becomes the current context; when it goes, the one current before is
    // current again. Contexts end in the reverse order they were made in, and
    // what was made under one (views, the application, a run loop whose
    // posted work reaches the tracker) goes before it.
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& current();

    // The application applicationMain runs, or nullptr outside it.
    Application* application() const { return m_application; }
    void setApplication(Application* application) { m_application = application; }

    ChangeTracker& changeTracker() { return m_changeTracker; }
    RedrawQueue& redrawQueue() { return m_redrawQueue; }
    NetworkController& networkController() { return m_networkController; }
    Accelerometer& accelerometer() { return m_accelerometer; }

private:
    Context* m_previous;
    Application* m_application = nullptr;
    ChangeTracker m_changeTracker;
    RedrawQueue m_redrawQueue;
    NetworkController m_networkController;
    Accelerometer m_accelerometer;
};

} // namespace toolkit

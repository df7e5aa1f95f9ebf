#include "Platform/Toolkit/Context.h"

namespace toolkit {

namespace {
Context* s_current = nullptr;
} // namespace

Context::Context() : m_previous(s_current)
{
    s_current = this;
}

Context::~Context()
{
    // The simulated readings' timer calls into the accelerometer; it stops
    // with the delegate, so a run loop that outlives this context never fires it.
    m_accelerometer.setDelegate(nullptr);
    s_current = m_previous;
}

Context& Context::current()
{
    if (s_current)
        return *s_current;
    // Made when nothing else is current, so it is always the bottom one.
    // Never destroyed: objects that statics hold may still report to it
    // while the program exits.
    static Context* const process = new Context;
    return *process;
}

} // namespace toolkit

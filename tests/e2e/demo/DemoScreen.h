#pragma once
// The demo's screen: a few views and controls, each printing what the
// toolkit told it on standard output so the browser tests can see the input
// arrived.

#include "Platform/Toolkit/ApplicationDelegate.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/Window.h"

namespace demo {

class DemoScreen final : public toolkit::ApplicationDelegate {
public:
    void applicationDidFinishLaunching(toolkit::Application& application) override;

private:
    toolkit::Ref<toolkit::Window> m_window;
};

}  // namespace demo

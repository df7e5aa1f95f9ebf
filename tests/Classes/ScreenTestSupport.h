// What the screen tests share: the framework's test run loop and recording
// application, a fake kernel scripted in MB, the bundle pointed at a folder
// without string tables (so every text shows as its key), and look-ups of
// what is on screen in the native view tree.
#ifndef TESTS_CLASSES_SCREENTESTSUPPORT_H
#define TESTS_CLASSES_SCREENTESTSUPPORT_H

#include "SysInfoFixture.h"
#include "ViewTestSupport.h"

#include "Platform/Kernel/Testing/FakeKernel.h"
#include "Platform/Toolkit/Bundle.h"
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/View.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace screen_test {

using sysinfo_test::makeTask;
using sysinfo_test::stdoutOf;

constexpr std::uint64_t MB = 1048576;

// Every native view of kind T below root, in tree order.
template <class T>
void collect(toolkit::View& root, std::vector<T*>& found)
{
    for (const toolkit::Ref<toolkit::View>& child : root.subviews()) {
        if (auto* view = dynamic_cast<T*>(child.get()))
            found.push_back(view);
        collect(*child, found);
    }
}

template <class T>
std::vector<T*> nativesOf(toolkit::View& root)
{
    std::vector<T*> found;
    collect(root, found);
    return found;
}

// The label whose frame (in its superview) is `frame`, or null.
inline toolkit::Label* labelAt(toolkit::View& root, toolkit::Rect frame)
{
    for (toolkit::Label* label : nativesOf<toolkit::Label>(root)) {
        if (label->frame() == frame)
            return label;
    }
    return nullptr;
}

inline std::string textAt(toolkit::View& root, toolkit::Rect frame)
{
    toolkit::Label* label = labelAt(root, frame);
    return label ? label->text() : "<no label>";
}

// The push button titled `title`, or null.
inline toolkit::Button* buttonTitled(toolkit::View& root, const std::string& title)
{
    for (toolkit::Button* button : nativesOf<toolkit::Button>(root)) {
        if (button->title() == title)
            return button;
    }
    return nullptr;
}

class ScreenTest : public ViewTest
{
protected:
    ScreenTest()
    {
        // A bundle without tables: every "Localizable" text is its key.
        toolkit::Bundle::setMainPath(dataPath("."));
        fake.accounts = {{0, "root"}, {1000, "user"}};
        fake.pageBytes = 4096;
    }

    void setMemory(int totalMB, double freeMB)
    {
        fake.physicalBytes = static_cast<std::uint64_t>(totalMB) * MB;
        fake.pages.free = static_cast<std::uint64_t>(freeMB * static_cast<double>(MB)) / fake.pageBytes;
    }

    StringData procListPath() const { return dataPath("AppProcList.xml").c_str(); }

    kernel::FakeKernel fake;
};

} // namespace screen_test

#endif

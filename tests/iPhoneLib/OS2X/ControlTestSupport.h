// What the control tests share on top of the view tests' fixture: the
// controls' own picture and skin folders, and the display list a view
// records when it is drawn.
#ifndef TESTS_IPHONELIB_OS2X_CONTROLTESTSUPPORT_H
#define TESTS_IPHONELIB_OS2X_CONTROLTESTSUPPORT_H

#include "ViewTestSupport.h"

#include "Platform/Toolkit/DisplayList.h"
#include "Platform/Toolkit/View.h"

#include <string>
#include <variant>
#include <vector>

class ControlTest : public ViewTest
{
protected:
    // data/controls/img, skin and default as the image, skin and default
    // skin directories.
    ControlTest()
    {
        m_app.setImgDir(controlPath("img").c_str());
        m_app.setSkinDir(controlPath("skin").c_str());
        m_app.setDefaultSkinDir(controlPath("default").c_str());
    }

    static std::string controlPath(const std::string& name) { return dataPath("controls/" + name); }
};

// The display list the view records when it is next drawn.
inline toolkit::DisplayList drawn(toolkit::View& view)
{
    view.setNeedsDisplay();
    view.displayIfNeeded();
    return view.displayList();
}

// The commands of one kind in a display list, in order.
template <class Command>
std::vector<Command> commandsOf(const toolkit::DisplayList& list)
{
    std::vector<Command> found;
    for (const toolkit::DrawCommand& command : list) {
        if (const auto* wanted = std::get_if<Command>(&command))
            found.push_back(*wanted);
    }
    return found;
}

#endif

// What the control tests share on top of the view tests' fixture: the
// controls' own picture and skin folders, and the display list a view
// records when it is drawn.
#ifndef TESTS_IPHONELIB_OS2X_CONTROLTESTSUPPORT_H
#define TESTS_IPHONELIB_OS2X_CONTROLTESTSUPPORT_H

#include "ViewTestSupport.h"

#include "Platform/Toolkit/Bundle.h"
#include "Platform/Toolkit/DisplayList.h"
#include "Platform/Toolkit/View.h"

#include <cstdlib>
#include <memory>
#include <optional>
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

// glibc's counter that makes gettext forget the translations it has cached.
extern "C" int _nl_msg_cat_cntr;

// Makes the tests' bundle, with its French "Localizable" table, the main
// bundle and French the language, for its lifetime.
class FrenchBundle
{
public:
    FrenchBundle() : m_savedPath(toolkit::Bundle::main().path())
    {
        if (const char* language = std::getenv("LANGUAGE"))
            m_savedLanguage = language;
        toolkit::Bundle::setMainPath(OS2X_TEST_BUNDLE);
        setenv("LANGUAGE", "fr", 1);
        ++_nl_msg_cat_cntr;
    }
    ~FrenchBundle()
    {
        if (m_savedLanguage)
            setenv("LANGUAGE", m_savedLanguage->c_str(), 1);
        else
            unsetenv("LANGUAGE");
        ++_nl_msg_cat_cntr;
        toolkit::Bundle::setMainPath(m_savedPath);
    }
    FrenchBundle(const FrenchBundle&) = delete;
    FrenchBundle& operator=(const FrenchBundle&) = delete;

private:
    std::string m_savedPath;
    std::optional<std::string> m_savedLanguage;
};

// A screen that deletes its control on the first command it receives (as a
// screen closing on its own cancel button does), then passes it on.
template <class Control>
class DeletingView : public CView
{
public:
    bool OnCommand(const StringData& name, std::vector<StringData> params, unsigned wparam,
                   unsigned lparam) override
    {
        control.reset();
        return CView::OnCommand(name, std::move(params), wparam, lparam);
    }

    std::unique_ptr<Control> control = std::make_unique<Control>();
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

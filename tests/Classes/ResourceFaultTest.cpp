// The program on a damaged copy of its built application directory: each
// resource in turn missing, emptied or overwritten with garbage. It must
// start, show both pages and the More screen, and go on without what it
// lost; a lost layout file or picture leaves a line in the log.
#include "Classes/VelmarkApp.h"

#include "Classes/MoreInfoView.h"
#include "Classes/ProcessInfoView.h"
#include "Classes/SysInfoView.h"

#include "ScreenTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace screen_test;

enum class Damage { Missing, Empty, Garbage };

const char* nameOf(Damage damage)
{
    switch (damage) {
    case Damage::Missing:
        return "missing";
    case Damage::Empty:
        return "empty";
    case Damage::Garbage:
        return "garbage";
    }
    return "?";
}

// Every file the program reads from its application directory.
std::vector<fs::path> resourcesOf(const fs::path& bundle)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(bundle)) {
        const fs::path relative = fs::relative(entry.path(), bundle);
        const std::string top = relative.begin()->string();
        if (entry.is_regular_file() && (top == "skins" || top == "locale" || relative == "ProcList.xml"))
            files.push_back(relative);
    }
    return files;
}

// The logged messages without their time stamps.
std::set<std::string> loggedMessages()
{
    std::set<std::string> messages;
    for (const std::string& line : LogCapture::lines())
        messages.insert(line.substr(line.find("] ") + 1));
    return messages;
}

void damage(const fs::path& file, Damage how)
{
    if (how == Damage::Missing) {
        fs::remove(file);
        return;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (how == Damage::Garbage)
        out << std::string("\x89PNG\r\n\xff\xd8\xff\xc4[sect\0ion]\n=\n\xfe\xff<processList>&x;\n", 40) << std::string(3000, '\xa5');
}

class ResourceFaultTest : public ScreenTest
{
protected:
    ResourceFaultTest() : m_scratch(fs::temp_directory_path() / ("velmark-resources-" + std::to_string(::getpid())))
    {
        setMemory(128, 20);
        fake.addTask(makeTask(1, "systemd", 6));
        fake.addTask(makeTask(302, "Velmark_1", 3));
    }
    ~ResourceFaultTest() override
    {
        g_UIApp = nullptr;
        g_app = &m_app;
        fs::remove_all(m_scratch);
    }

    // A fresh copy of the built application directory.
    fs::path freshBundle()
    {
        fs::remove_all(m_scratch);
        fs::copy(VELMARK_BUILT_BUNDLE, m_scratch, fs::copy_options::recursive);
        return m_scratch;
    }

    // Launches the program on `bundle`, shows each page and opens and
    // closes the More screen; what failed to show is the result.
    std::string visitEveryScreen(const fs::path& bundle)
    {
        toolkit::Bundle::setMainPath(bundle.string());
        VelmarkApp velmark(fake);
        CView root;
        const auto native = toolkit::makeRef<PApplication>();
        g_app = &velmark;
        root.create({0, 20, 320, 480}, nullptr);
        velmark.setMainView(&root);
        native->applicationDidFinishLaunching(*native);
        m_loop.runUntilIdle();

        std::string failures;
        const auto send = [&](const char* command) {
            velmark.OnCommand(command, {}, 0, 0);
            m_loop.runUntilIdle();
        };
        const auto check = [&](const char* command, int page, const CView* view) {
            if (velmark.getPage() != page || !view || !view->getView() || view->getView()->isHidden())
                failures += std::string(command) + " shows nothing; ";
        };
        send("memList");
        check("memList", 1, velmark.getProcessInfoView());
        send("memClean");
        check("memClean", 0, velmark.getSysInfoView());
        send("more");
        if (!velmark.getMoreInfoView() || !velmark.getMoreInfoView()->getView())
            failures += "more shows nothing; ";
        send("moreCancel");
        g_UIApp = nullptr;
        g_app = &m_app;
        return failures;
    }

private:
    fs::path m_scratch;
};

TEST_F(ResourceFaultTest, EveryScreenShowsWhateverResourceIsMissingOrCorrupt)
{
    const std::vector<fs::path> resources = resourcesOf(VELMARK_BUILT_BUNDLE);
    ASSERT_GT(resources.size(), 20u);
    std::set<std::string> intactMessages;
    {
        LogCapture log;
        stdoutOf([&] { ASSERT_EQ(visitEveryScreen(freshBundle()), ""); });
        intactMessages = loggedMessages();
    }
    for (const fs::path& resource : resources) {
        for (const Damage how : {Damage::Missing, Damage::Empty, Damage::Garbage}) {
            SCOPED_TRACE(resource.string() + " " + nameOf(how));
            const fs::path bundle = freshBundle();
            damage(bundle / resource, how);
            LogCapture log;
            std::string failures;
            stdoutOf([&] { failures = visitEveryScreen(bundle); });
            EXPECT_EQ(failures, "");
            // A layout file or a picture the screens read is missed aloud;
            // the lists file reports itself on standard error, and texts
            // fall back to their keys.
            const std::string extension = resource.extension().string();
            if (how == Damage::Missing && resource.parent_path() == "skins" && (extension == ".ini" || extension == ".png")) {
                std::set<std::string> added = loggedMessages();
                for (const std::string& message : intactMessages)
                    added.erase(message);
                EXPECT_FALSE(added.empty()) << "nothing logged";
            }
        }
    }
}

}  // namespace

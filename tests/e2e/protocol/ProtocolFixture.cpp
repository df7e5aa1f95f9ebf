// Messages the real encoder writes for a few screens of the real process
// page, on a fake kernel, for the client's own code to apply in a page
// (protocol.test.mjs). Prints one JSON object a line, one per scenario:
// {"name", "steps": [{"changes", "tree", "full"}, ...], "first": TREE}: the
// tree a browser gets before the first step, then per step the turn's
// changes, the tree a browser joining after it gets, and each view of that
// tree encoded alone in full (no `like`).

#include "Classes/ProcessInfoView.h"

#include "Platform/Server/ResourceResolver.h"
#include "Platform/Display/ScreenEncoder.h"

#include "Platform/Kernel/Testing/FakeKernel.h"
#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/Testing/TestClock.h"
#include "Platform/Toolkit/Window.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using toolkit::makeRef;
using toolkit::Ref;

// The process page on a kernel whose processes are named as a step says.
// A name not running before is a new process (the page reads a process's
// name once); each row's process has less memory than the row before, so
// the page lists them in the step's order.
class Processes {
public:
    explicit Processes(toolkit::View& page)
    {
        m_kernel.accounts = {{0, "root"}};
        m_kernel.physicalBytes = 2048ull << 20;
        m_page.create({0, 0, 320, 367}, nullptr);
        page.addSubview(*m_page.getView());
    }

    // Runs the processes `names` and refreshes the page, which builds its
    // list anew.
    void rebuild(const std::vector<std::string>& names)
    {
        std::map<std::string, kernel::Pid> running;
        for (std::size_t row = 0; row < names.size(); ++row) {
            auto known = m_running.find(names[row]);
            kernel::TaskInfo task;
            task.pid = known != m_running.end() ? known->second : m_nextPid++;
            task.startTime = static_cast<std::uint64_t>(task.pid);
            task.shortName = names[row];
            task.residentBytes = (1000 - row) << 20;
            task.virtualBytes = task.residentBytes * 4;
            m_kernel.addTask(task);
            running.emplace(names[row], task.pid);
        }
        for (const auto& [name, pid] : m_running) {
            if (!running.contains(name))
                m_kernel.removeTask(pid);
        }
        m_running = std::move(running);
        m_page.updatProcList();
    }

    toolkit::TableView& table()
    {
        for (const auto& child : m_page.getView()->subviews()) {
            if (auto* table = dynamic_cast<toolkit::TableView*>(child.get()))
                return *table;
        }
        throw std::logic_error("the process page has no list");
    }
    // The list's labels, four a row, in the order the page made them.
    toolkit::Label& label(std::size_t index)
    {
        std::size_t seen = 0;
        for (const auto& child : table().subviews()) {
            auto* label = dynamic_cast<toolkit::Label*>(child.get());
            if (label && seen++ == index)
                return *label;
        }
        throw std::out_of_range("no label " + std::to_string(index));
    }

private:
    kernel::FakeKernel m_kernel;
    ProcessInfoView m_page{m_kernel, VELMARK_LISTS_FILE, "/nonexistent/velmark-show-all"};
    std::map<std::string, kernel::Pid> m_running; // by name
    kernel::Pid m_nextPid = 100;
};

std::vector<std::string> names(int count, const std::string& prefix = "process")
{
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(prefix + "-" + std::to_string(i));
    return rows;
}

class Screen {
public:
    Screen()
    {
        m_window->addSubview(*m_root);
        m_root->addSubview(*m_pages[0]);
        m_window->makeKeyAndVisible();
        m_loop.runUntilIdle();
        m_list.rebuild(names(12));
        toolkit::ChangeTracker::shared().takeChanges();
    }

    // Runs the scenario's steps and prints what browsers were sent.
    void print(const std::string& name, const std::vector<std::function<void()>>& steps)
    {
        nlohmann::json scenario{{"name", name}, {"first", tree()}, {"steps", nlohmann::json::array()}};
        for (const auto& step : steps) {
            step();
            const std::string changes = m_encoder.changesMessage(toolkit::ChangeTracker::shared().takeChanges());
            nlohmann::json full = nlohmann::json::array();
            addFull(*toolkit::Window::keyWindow(), full);
            scenario["steps"].push_back({{"changes", nlohmann::json::parse(changes)}, {"tree", tree()}, {"full", full}});
        }
        std::cout << scenario.dump() << '\n';
    }

    Processes& list() { return m_list; }
    // A second window with a little content, not yet the key one.
    toolkit::Window& otherWindow()
    {
        if (!m_other) {
            m_other = makeRef<toolkit::Window>();
            auto content = makeRef<toolkit::View>(toolkit::Rect{0, 0, 10, 10});
            content->addSubview(*makeRef<toolkit::Label>(toolkit::Rect{0, 0, 10, 10}));
            m_other->addSubview(*content);
        }
        return *m_other;
    }
    toolkit::View& page(std::size_t index) { return *m_pages.at(index); }
    void show(std::size_t index)
    {
        m_pages.at(1 - index)->removeFromSuperview();
        m_root->addSubview(*m_pages.at(index));
    }

private:
    nlohmann::json tree() { return nlohmann::json::parse(m_encoder.treeMessage(toolkit::Window::keyWindow())); }
    // Each view in full: the first object of a tree from it, which has no
    // earlier one to be written like, from an encoder that holds nothing.
    void addFull(const toolkit::View& view, nlohmann::json& full)
    {
        display::ScreenEncoder alone{m_resources};
        full.push_back(nlohmann::json::parse(alone.treeMessage(&view)).at("objects").at(0));
        for (const auto& subview : view.subviews())
            addFull(*subview, full);
    }

    toolkit::RunLoop m_loop{std::make_unique<toolkit::TestClock>()};
    server::ResourceResolver m_resources;
    display::ScreenEncoder m_encoder{m_resources};
    Ref<toolkit::Window> m_window = makeRef<toolkit::Window>();
    Ref<toolkit::View> m_root = makeRef<toolkit::View>(toolkit::Rect{0, 20, 320, 460});
    std::vector<Ref<toolkit::View>> m_pages{makeRef<toolkit::View>(toolkit::Rect{0, 0, 320, 460}),
                                            makeRef<toolkit::View>(toolkit::Rect{0, 0, 320, 460})};
    Processes m_list{*m_pages[0]};
    Ref<toolkit::Window> m_other;
};

std::vector<std::string> withChanged(std::vector<std::string> rows, std::initializer_list<std::size_t> changed)
{
    for (auto row : changed)
        rows.at(row) += "*";
    return rows;
}

}  // namespace

int main()
{
    {
        Screen screen;
        screen.print("a refresh that changes a few texts",
                     {[&] { screen.list().rebuild(withChanged(names(12), {1, 7})); },
                      [&] { screen.list().rebuild(withChanged(names(12), {1, 7})); },
                      [&] { screen.list().rebuild(withChanged(names(12), {0, 2, 11})); }});
    }
    {
        Screen screen;
        screen.print("refreshes to more rows and to fewer",
                     {[&] { screen.list().rebuild(names(15)); },
                      [&] { screen.list().rebuild(names(4, "other")); },
                      [&] { screen.list().rebuild({}); },
                      [&] { screen.list().rebuild(names(6)); },
                      // Texts as they come: quotes, invalid UTF-8, control characters.
                      [&] { screen.list().rebuild({"caf\xC3\xA9 \"q\"", "bad\xFF\xC3", "\n\t", "bash"}); },
                      [&] { screen.list().rebuild({"caf\xC3\xA9", "bad\xFF", "\t", "bash"}); }});
    }
    {
        // A window that becomes key is the screen's new root, all of it new
        // to a browser that joined after the window was made.
        Screen screen;
        screen.print("a window that becomes key goes whole",
                     {[&] { screen.otherWindow(); }, [&] { screen.otherWindow().makeKeyAndVisible(); },
                      [&] { screen.list().rebuild(names(2)); }});
    }
    {
        Screen screen;
        screen.print("a refresh beside other changes in the same turn",
                     {[&] {
                          screen.list().label(3).setText("changed first");
                          screen.list().table().setContentOffset({0, 50});
                          screen.list().rebuild(withChanged(names(12), {3}));
                          screen.list().label(5).setHidden(true);
                          screen.list().label(6).setAlpha(0.5f);
                      },
                      [&] { screen.list().label(6).setAlpha(1); screen.list().label(5).setTextColor(toolkit::Color::white(0.5f)); }});
    }
    {
        // The list's page leaves the window, is refreshed while away (no
        // browser that joined meanwhile holds it), and comes back.
        Screen screen;
        screen.print("a refresh while the list is off the window",
                     {[&] { screen.show(1); },
                      [&] { screen.list().rebuild(withChanged(names(12), {2})); },
                      [&] { screen.show(0); },
                      [&] { screen.list().rebuild(withChanged(names(12), {4})); },
                      [&] { screen.show(1); screen.list().rebuild(names(3)); screen.show(0); }});
    }
    return 0;
}

#include "Platform/Display/InputDispatcher.h"

#include "Platform/Server/ResourceResolver.h"

#include "Platform/Toolkit/ActionSheet.h"
#include "Platform/Toolkit/AlertView.h"
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Switch.h"
#include "Platform/Toolkit/TableView.h"
#include "Platform/Toolkit/TableViewCell.h"
#include "Platform/Toolkit/Testing/TestClock.h"
#include "Platform/Toolkit/Window.h"

#include <gtest/gtest.h>

namespace display {

using server::InputEvent;
using server::InputType;
using server::ResourceResolver;
namespace {

// A screen with one of each kind of target, counting what reaches it.
class InputDispatcherTest : public ::testing::Test,
                            public toolkit::ControlTarget,
                            public toolkit::TableViewDataSource,
                            public toolkit::TableViewDelegate,
                            public toolkit::AlertViewDelegate,
                            public toolkit::ActionSheetDelegate {
protected:
    // Builds the window along with buttons that must not respond: one inside a hidden view, one
    // never added to the window and one disabled. All of them have this object as target, so a
    // press that wrongly got through would be counted.
    InputDispatcherTest()
    {
        m_loop.makeMain();
        m_window = toolkit::makeRef<toolkit::Window>();
        m_button = toolkit::makeRef<toolkit::Button>(toolkit::ButtonType::RoundedRect, toolkit::Rect{0, 0, 100, 30});
        m_button->addTarget(this, toolkit::ControlEvent::TouchUpInside);
        m_hidden = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 40, 100, 100});
        m_hidden->setHidden(true);
        // The button itself is not hidden, only the view holding it. Refusing it therefore takes a
        // look at its ancestors and not just its own flag.
        m_hiddenButton = toolkit::makeRef<toolkit::Button>(toolkit::ButtonType::RoundedRect, toolkit::Rect{0, 0, 50, 30});
        m_hiddenButton->addTarget(this, toolkit::ControlEvent::TouchUpInside);
        m_hidden->addSubview(*m_hiddenButton);
        m_switch = toolkit::makeRef<toolkit::Switch>(toolkit::Rect{0, 150, 0, 0});
        m_table = toolkit::makeRef<toolkit::TableView>(toolkit::Rect{0, 200, 320, 200});
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        // The braced list needs one element type, and these pointers have different ones, hence
        // the casts to the common base.
        for (toolkit::View* view : {static_cast<toolkit::View*>(m_button.get()), m_hidden.get(),
                                    static_cast<toolkit::View*>(m_switch.get()), static_cast<toolkit::View*>(m_table.get())})
            m_window->addSubview(*view);
        m_table->reloadData();
        m_window->makeKeyAndVisible();
        // It has a valid id and a target but never joins the window, so finding the object by id
        // is not enough to accept a press.
        m_detached = toolkit::makeRef<toolkit::Button>(toolkit::ButtonType::RoundedRect, toolkit::Rect{0, 0, 50, 30});
        m_detached->addTarget(this, toolkit::ControlEvent::TouchUpInside);
        m_disabled = toolkit::makeRef<toolkit::Button>(toolkit::ButtonType::RoundedRect, toolkit::Rect{200, 0, 100, 30});
        m_disabled->addTarget(this, toolkit::ControlEvent::TouchUpInside);
        m_disabled->setEnabled(false);
        m_window->addSubview(*m_disabled);
        // Lets work queued while building the screen finish before a test dispatches anything.
        m_loop.runUntilIdle();
    }

    void controlEvent(toolkit::Control&, toolkit::ControlEvent) override { ++m_presses; }
    // Rows 0 to 2 are therefore valid, and 3 is the first index past the end.
    std::size_t numberOfRows(toolkit::TableView&) override { return 3; }
    toolkit::Ref<toolkit::TableViewCell> cellForRow(toolkit::TableView&, std::size_t) override
    {
        return toolkit::makeRef<toolkit::TableViewCell>();
    }
    void didSelectRow(toolkit::TableView&, std::size_t row) override { m_selected.push_back(row); }
    // Alerts and sheets record into the same list, so a test that used both could not tell them
    // apart by index.
    void alertViewClickedButtonAtIndex(toolkit::AlertView&, int index) override { m_alertButtons.push_back(index); }
    void actionSheetClickedButtonAtIndex(toolkit::ActionSheet&, int index) override { m_alertButtons.push_back(index); }

    // Other fields keep their defaults. Tests set x, y, on or text on the returned copy where the
    // type needs them.
    InputEvent event(InputType type, toolkit::ObjectId id, int index = 0)
    {
        InputEvent input;
        input.type = type;
        input.id = id;
        input.index = index;
        return input;
    }

    // Members are destroyed in reverse order, so the loop, declared first, outlives the views and
    // the dispatcher. The resolver likewise has to stand before the dispatcher that is constructed
    // with it.
    toolkit::RunLoop m_loop{std::make_unique<toolkit::TestClock>()};
    ResourceResolver m_resources;
    InputDispatcher m_dispatcher{m_resources};
    toolkit::Ref<toolkit::Window> m_window;
    toolkit::Ref<toolkit::Button> m_button;
    toolkit::Ref<toolkit::View> m_hidden;
    toolkit::Ref<toolkit::Button> m_hiddenButton;
    toolkit::Ref<toolkit::Button> m_detached;
    toolkit::Ref<toolkit::Button> m_disabled;
    toolkit::Ref<toolkit::Switch> m_switch;
    toolkit::Ref<toolkit::TableView> m_table;
    int m_presses = 0;
    std::vector<std::size_t> m_selected;
    std::vector<int> m_alertButtons;
};

TEST_F(InputDispatcherTest, InputForWhatIsOnScreenReachesIt)
{
    EXPECT_TRUE(m_dispatcher.dispatch(event(InputType::Press, m_button->id())));
    EXPECT_EQ(m_presses, 1);
    EXPECT_TRUE(m_dispatcher.dispatch(event(InputType::SelectRow, m_table->id(), 2)));
    EXPECT_EQ(m_selected, std::vector<std::size_t>{2});

    // The event carries the wanted state and does not ask for a flip. Sending it twice therefore
    // leaves the switch on, and the second dispatch returns false because nothing changed.
    auto toggle = event(InputType::Toggle, m_switch->id());
    toggle.on = true;
    EXPECT_TRUE(m_dispatcher.dispatch(toggle));
    EXPECT_TRUE(m_switch->isOn());
    // A second browser that saw the same switch go on changes nothing.
    EXPECT_FALSE(m_dispatcher.dispatch(toggle));
    EXPECT_TRUE(m_switch->isOn());

    auto alert = toolkit::makeRef<toolkit::AlertView>("Title", "Message", this);
    alert->addButton("OK");
    alert->show();
    // The alert is given the chance to appear before its button is pressed.
    m_loop.runUntilIdle();
    EXPECT_TRUE(m_dispatcher.dispatch(event(InputType::DialogButton, alert->id(), 0)));
    EXPECT_EQ(m_alertButtons, std::vector<int>{0});
    // Once closed, its buttons cannot be pressed again.
    EXPECT_FALSE(m_dispatcher.dispatch(event(InputType::DialogButton, alert->id(), 0)));
}

// The fault this guards against: with the confirmation sheet open, a tap
// from another browser still reached the page under it, which rebuilt, and
// the confirmation then acted on whatever sat where the choice had been.
TEST_F(InputDispatcherTest, WhileASheetIsShownOnlyItsButtonsWorkAndOnce)
{
    auto sheet = toolkit::makeRef<toolkit::ActionSheet>("End the selected process?", this, "Cancel", "End");
    sheet->showInView(*m_window);
    m_loop.runUntilIdle();

    // The point lies inside the button's 100 by 30 area, so its position gives no reason to refuse
    // the tap.
    auto tap = event(InputType::Tap, m_button->id());
    tap.x = 10;
    tap.y = 10;
    auto toggle = event(InputType::Toggle, m_switch->id());
    toggle.on = true;
    for (const auto& input : {tap, toggle, event(InputType::Press, m_button->id()), event(InputType::SelectRow, m_table->id(), 0)}) {
        SCOPED_TRACE(static_cast<int>(input.type));
        EXPECT_FALSE(m_dispatcher.dispatch(input));
    }
    // The returned flag alone would not show that the views were left untouched, so the records
    // are checked too.
    EXPECT_EQ(m_presses, 0);
    EXPECT_FALSE(m_switch->isOn());
    EXPECT_TRUE(m_selected.empty());

    EXPECT_TRUE(m_dispatcher.dispatch(event(InputType::DialogButton, sheet->id(), 0)));
    // The same press again, queued from a second browser, or the other button.
    EXPECT_FALSE(m_dispatcher.dispatch(event(InputType::DialogButton, sheet->id(), 0)));
    EXPECT_FALSE(m_dispatcher.dispatch(event(InputType::DialogButton, sheet->id(), 1)));
    // Three button events were sent, but only the first may reach the delegate. A second entry
    // would mean that the choice was acted on twice.
    EXPECT_EQ(m_alertButtons, std::vector<int>{0});
    // The same press was refused while the sheet was up, so this shows that closing it gives the
    // page its input back.
    EXPECT_TRUE(m_dispatcher.dispatch(event(InputType::Press, m_button->id())));
}

TEST_F(InputDispatcherTest, ImpossibleInputIsDropped)
{
    // The last three rows use the id of a visible, enabled button with event types meant for other
    // kinds of view. Row -1 has to be caught while the index is still signed, because as a
    // std::size_t it would become a huge number.
    const InputEvent dropped[] = {
        event(InputType::Press, 999999),                  // no such object
        event(InputType::Press, m_table->id()),           // not a button
        event(InputType::Press, m_hiddenButton->id()),    // inside a hidden view
        event(InputType::Press, m_detached->id()),        // not on the screen
        event(InputType::Press, m_disabled->id()),        // disabled
        event(InputType::SelectRow, m_table->id(), 3),    // beyond the last row
        event(InputType::SelectRow, m_table->id(), -1),
        event(InputType::SelectSegment, m_button->id(), 0),
        event(InputType::DialogButton, m_button->id(), 0),
        event(InputType::LoadFinished, m_button->id()),
    };
    for (const auto& input : dropped) {
        SCOPED_TRACE(static_cast<int>(input.type));
        EXPECT_FALSE(m_dispatcher.dispatch(input));
    }
    EXPECT_EQ(m_presses, 0);
    EXPECT_TRUE(m_selected.empty());
    // An orientation event has no target view, so the id is 0 and the text carries the name. A
    // name that is not known is refused.
    auto orientation = event(InputType::Orientation, 0);
    orientation.text = "sideways";
    EXPECT_FALSE(m_dispatcher.dispatch(orientation));
}

}  // namespace
}  // namespace display

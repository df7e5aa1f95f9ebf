/*
 * Drives buttons, switches and labels with simulated touches and checks which targets hear which
 * events. RecordingTarget notes the sender, the event and a switch's state at that moment, so the
 * order and timing of events can be compared as one list. Other cases cover button values set per
 * state, and a target that removes its sender while the event is still being sent.
 */
#include "Platform/Toolkit/Button.h"
#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/Switch.h"
#include "Platform/Toolkit/Testing/TestDriver.h"
#include "Platform/Toolkit/Window.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace toolkit;

namespace {
struct Event {
    Control* sender;
    ControlEvent event;
    bool on; // a switch's state when the event arrived
    // Memberwise equality lets a whole list of events be compared with an expected vector in one
    // check.
    friend bool operator==(const Event&, const Event&) = default;
};

class RecordingTarget : public ControlTarget {
public:
    void controlEvent(Control& sender, ControlEvent event) override
    {
        // Null when the sender is not a switch, and on is then recorded as false.
        auto* asSwitch = dynamic_cast<Switch*>(&sender);
        events.push_back({&sender, event, asSwitch && asSwitch->isOn()});
    }
    std::vector<Event> events;
};
} // namespace

class ControlTest : public ToolkitFixture {
protected:
    Ref<Window> window = makeRef<Window>();
    RecordingTarget target;
};

TEST_F(ControlTest, ButtonReleasedInsideSendsTouchUpInsideOnce)
{
    auto button = makeRef<Button>(ButtonType::Custom, Rect(279, 8, 35, 30));
    window->addSubview(*button);
    button->addTarget(&target, ControlEvent::TouchUpInside);
    // The same target and event a second time: the release below must still give one call, not
    // two.
    button->addTarget(&target, ControlEvent::TouchUpInside);

    EXPECT_TRUE(TestDriver::releaseButtonInside(*button));
    EXPECT_EQ(target.events, (std::vector<Event>{{button.get(), ControlEvent::TouchUpInside, false}}));
    EXPECT_FALSE(button->isHighlighted());

    // Dragged out before release: no action.
    TestDriver::drag(*button, {5, 5}, {100, 100});
    // Still the one event from the release above, because the drag ended at {100, 100}, outside
    // the 35 by 30 button.
    EXPECT_EQ(target.events.size(), 1u);
}

TEST_F(ControlTest, DisabledOrRemovedTargetGetsNothing)
{
    auto button = makeRef<Button>(ButtonType::Custom, Rect(0, 0, 50, 50));
    window->addSubview(*button);
    button->addTarget(&target, ControlEvent::TouchUpInside);
    button->setEnabled(false);
    TestDriver::releaseButtonInside(*button);
    // Enabled again before the target is removed, so the second release tests the removal and not
    // the disabled state.
    button->setEnabled(true);
    button->removeTarget(&target, ControlEvent::TouchUpInside);
    TestDriver::releaseButtonInside(*button);
    EXPECT_TRUE(target.events.empty());
}

TEST_F(ControlTest, ButtonStateValuesFallBackToNormal)
{
    auto button = makeRef<Button>();
    button->setTitle("Clean");
    button->setTitle("Cleaning", ControlState::Highlighted);
    const std::string image = std::string(std::getenv("VELMARK_TEST_DATA")) + "/good.png";
    button->setBackgroundImage(Image::fromFile(image));
    EXPECT_EQ(button->title(ControlState::Highlighted), "Cleaning");
    // Disabled has no title of its own and gets the normal "Clean", while Highlighted keeps the
    // one set for it.
    EXPECT_EQ(button->title(ControlState::Disabled), "Clean");
    ASSERT_TRUE(button->backgroundImage(ControlState::Highlighted));
    EXPECT_EQ(button->backgroundImage(ControlState::Highlighted)->path(), image);
    // Image and background image are separate values: setting the background leaves this one null.
    EXPECT_EQ(button->image(), nullptr);
}

TEST_F(ControlTest, SwitchFlipsOnReleaseAndReportsTheNewState)
{
    auto toggle = makeRef<Switch>(Rect(200, 10, 100, 40));
    window->addSubview(*toggle);
    // The 100 by 40 asked for is replaced by the switch's own fixed size.
    EXPECT_EQ(toggle->frame().size, Switch::kSize);
    toggle->addTarget(&target, ControlEvent::TouchUpInside);
    toggle->addTarget(&target, ControlEvent::ValueChanged);

    TestDriver::toggleSwitch(*toggle);
    // ValueChanged arrives before TouchUpInside although the targets were added the other way
    // round, and the switch is already on when either arrives.
    EXPECT_EQ(target.events, (std::vector<Event>{{toggle.get(), ControlEvent::ValueChanged, true},
                                                 {toggle.get(), ControlEvent::TouchUpInside, true}}));
    target.events.clear();
    toggle->setOn(false);
    EXPECT_TRUE(target.events.empty()) << "setting from code is not a user action";
    // setOn(false) turned the switch off again, so this flip ends on.
    TestDriver::toggleSwitch(*toggle);
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(ControlTest, TouchOnALabelGoesToWhatIsBehindIt)
{
    auto button = makeRef<Button>(ButtonType::Custom, Rect(0, 0, 100, 100));
    auto label = makeRef<Label>(Rect(0, 0, 100, 100));
    window->addSubview(*button);
    window->addSubview(*label);
    button->addTarget(&target, ControlEvent::TouchUpInside);
    // The label covers the button exactly and was added last, so it lies in front; the tap has to
    // pass through it.
    EXPECT_TRUE(TestDriver::tap(*window, {50, 50}));
    EXPECT_EQ(target.events.size(), 1u);
    EXPECT_EQ(label->backgroundColor(), Color::white(1));
    EXPECT_EQ(label->numberOfLines(), 1);
}

TEST_F(ControlTest, TargetReleasingTheButtonDuringItsActionIsSafe)
{
    struct Remover : ControlTarget {
        void controlEvent(Control& sender, ControlEvent) override { sender.removeFromSuperview(); }
    } remover;
    {
        auto button = makeRef<Button>(ButtonType::Custom, Rect(0, 0, 50, 50));
        window->addSubview(*button);
        button->addTarget(&remover, ControlEvent::TouchUpInside);
        // Added after the remover, so it is called once the button has left the window. The local
        // Ref ends with this block, which leaves the window's reference as the lasting one;
        // sending must therefore keep the button alive until this second target has been called.
        button->addTarget(&target, ControlEvent::TouchUpInside);
    }
    EXPECT_TRUE(TestDriver::tap(*window, {10, 10}));
    EXPECT_EQ(target.events.size(), 1u);
}

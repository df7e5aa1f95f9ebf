// A view the user operates: enabled, highlighted while touched, and sending
// control events to its targets (non-owning) when operated.
#pragma once

#include "Platform/Toolkit/View.h"

#include <vector>

namespace toolkit {

class Control;

// Values as the handheld numbers them.
enum class ControlEvent : unsigned { TouchDown = 1u << 0, TouchUpInside = 1u << 6, ValueChanged = 1u << 12 };

enum class ControlState : unsigned { Normal = 0, Highlighted = 1u << 0, Disabled = 1u << 1, Selected = 1u << 2 };

class ControlTarget {
public:
    virtual void controlEvent(Control& sender, ControlEvent event) = 0;

protected:
    ~ControlTarget() = default;
};

class Control : public View {
public:
    using View::View;

    const char* kindName() const override { return "Control"; }
    void inspect(PropertyList& properties) const override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The state the control shows: disabled, highlighted, selected or normal.
    ControlState state() const;

    // A target registered twice for one event is called once.
    void addTarget(ControlTarget* target, ControlEvent event);
    void removeTarget(ControlTarget* target, ControlEvent event);
    // Calls every target registered for `event`, in registration order.
    void sendActions(ControlEvent event);

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

protected:
    // The finger went up inside an enabled control.
    virtual void touchUpInside();

private:
    struct Registration {
        ControlTarget* target;
        ControlEvent event;
    };
    std::vector<Registration> m_targets;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
};

} // namespace toolkit

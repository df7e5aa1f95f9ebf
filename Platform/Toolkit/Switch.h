// An on/off switch. Releasing it inside flips it, then sends ValueChanged
// and TouchUpInside; setting it from code sends nothing.
#pragma once

#include "Platform/Toolkit/Control.h"

namespace toolkit {

class Switch : public Control {
public:
    // The switch has the handheld's fixed size whatever the frame asks.
    static constexpr Size kSize{94, 27};

    explicit Switch(Rect frame = {}) : Control({frame.origin, kSize}) {}

    const char* kindName() const override { return "Switch"; }
    void inspect(PropertyList& properties) const override;

    bool isOn() const { return m_on; }
    void setOn(bool on);

protected:
    void touchUpInside() override;

private:
    bool m_on = false;
};

} // namespace toolkit

#pragma once
// A view that draws itself: a rounded badge with a title too long for it,
// truncated in the middle. It reports taps with their location.

#include "Platform/Toolkit/View.h"

#include <string>

namespace demo {

class DrawnBadge : public toolkit::View {
public:
    DrawnBadge(toolkit::Rect frame, std::string title) : View(frame), m_title(std::move(title)) {}

    void touchEnded(const toolkit::Touch& touch) override;

protected:
    void draw(toolkit::GraphicsContext& context, toolkit::Rect rect) override;

private:
    std::string m_title;
};

}  // namespace demo

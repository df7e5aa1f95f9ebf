#include "Classes/RotateView.h"

#include <cmath>
#include <numbers>

RotateView::~RotateView() = default;

void RotateView::OnCreate()
{
    const toolkit::Point centre = getView()->layer().position();
    m_nOrgX = static_cast<int>(centre.x);
    m_nOrgY = static_cast<int>(centre.y);
}

void RotateView::RotateImage(float radius, float degrees)
{
    const float rad = static_cast<float>(degrees * std::numbers::pi / 180.0);
    // Moving the centre along the circle about the pivot while turning the
    // picture by the same angle keeps the needle's foot on the pivot.
    const double angle = rad;
    const float x = static_cast<float>(m_nOrgX + radius * std::sin(angle));
    const float y = static_cast<float>(m_nOrgY + radius * (1.0 - std::cos(angle)));
    toolkit::Layer& layer = getView()->layer();
    layer.setPosition({x, y});
    layer.setTransform(toolkit::AffineTransform::rotation(rad));
}

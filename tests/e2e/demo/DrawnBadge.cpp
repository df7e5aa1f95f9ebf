/*
 * Fills a rounded box over the view's bounds with the title centred on it, and prints where a
 * touch ended in the view's own coordinates.
 */
#include "DrawnBadge.h"

#include "Platform/Toolkit/GraphicsContext.h"
#include "Platform/Toolkit/Touch.h"

#include <iostream>

namespace demo {

void DrawnBadge::touchEnded(const toolkit::Touch& touch)
{
    auto location = touch.locationIn(*this);
    std::cout << "canvas tapped at " << location.x << "," << location.y << std::endl;
}

void DrawnBadge::draw(toolkit::GraphicsContext& context, toolkit::Rect)
{
    const toolkit::Rect box = bounds();
    const float radius = 8;
    // Paired with restoreState below, so the fill colours set here do not reach later drawing.
    context.saveState();
    context.setFillColor(toolkit::Color::rgba(0.15f, 0.35f, 0.7f, 1));
    context.beginPath();
    // Starts past the top left corner; each arc call then adds an edge and rounds the corner at
    // its first point.
    context.moveTo({box.x() + radius, box.y()});
    context.addArcToPoint({box.maxX(), box.y()}, {box.maxX(), box.maxY()}, radius);
    context.addArcToPoint({box.maxX(), box.maxY()}, {box.x(), box.maxY()}, radius);
    context.addArcToPoint({box.x(), box.maxY()}, {box.x(), box.y()}, radius);
    context.addArcToPoint({box.x(), box.y()}, {box.maxX(), box.y()}, radius);
    context.closePath();
    context.fillPath();
    context.setFillColor(toolkit::Color::white(1));
    // Leaves 6 on either side, so a badge 180 wide gives the title 168.
    context.drawText(m_title, {box.x() + 6, box.y() + 7, box.width() - 12, box.height() - 10},
                     toolkit::Font::boldSystem(13), toolkit::LineBreakMode::MiddleTruncation,
                     toolkit::TextAlignment::Center);
    context.restoreState();
}

}  // namespace demo

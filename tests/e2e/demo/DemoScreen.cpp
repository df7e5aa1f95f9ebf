#include "DemoScreen.h"

#include "DrawnBadge.h"

#include "Platform/Toolkit/Application.h"

namespace demo {

void DemoScreen::applicationDidFinishLaunching(toolkit::Application&)
{
    m_window = toolkit::makeRef<toolkit::Window>();
    m_window->setBackgroundColor(toolkit::Color::black());
    auto root = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 20, 320, 460});
    root->setBackgroundColor(toolkit::Color::white(0.95f));
    m_window->addSubview(*root);

    auto badge = toolkit::makeRef<DrawnBadge>(toolkit::Rect{120, 380, 190, 30},
                                              "A rather long title drawn in the middle of the badge");
    root->addSubview(*badge);
    badge->setNeedsDisplay();

    m_window->makeKeyAndVisible();
}

}  // namespace demo

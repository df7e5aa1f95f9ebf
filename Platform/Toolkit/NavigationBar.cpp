/*
 * Keeps a stack of items whose last entry is the one on top, and draws a background plus, once two
 * items are stacked, a back button. Pushing and popping set and clear each item's link to the bar,
 * so a later title change comes back through itemChanged(). A press asks the delegate, pops, then
 * tells the delegate, while popItem() called directly involves no delegate.
 */
#include "Platform/Toolkit/NavigationBar.h"

#include "Platform/Toolkit/GraphicsContext.h"
#include "Platform/Toolkit/PropertyList.h"

#include <algorithm>

namespace toolkit {

namespace {
// The standard back button: 5 points in, 30 high, wide enough for its title.
constexpr float kBackButtonInset = 5;
constexpr float kBackButtonHeight = 30;
constexpr float kBackButtonMinWidth = 50;
constexpr float kBackButtonMaxWidth = 120;
constexpr float kPointsPerCharacter = 7;
} // namespace

NavigationBar::~NavigationBar()
{
    // Items may outlive the bar through references held elsewhere, so their links are cleared to
    // keep setTitle() from calling a destroyed bar.
    for (Ref<NavigationItem>& item : m_items)
        item->m_bar = nullptr;
}

void NavigationBar::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    std::vector<std::string> titles;
    for (const Ref<NavigationItem>& item : m_items)
        titles.push_back(item->title());
    properties.add("itemTitles", std::move(titles));
    properties.add("barStyle", static_cast<int>(m_style));
    properties.add("backButtonTitle", backItem() ? backItem()->title() : std::string());
    properties.add("backButtonRect", backButtonRect());
}

void NavigationBar::setBarStyle(BarStyle style)
{
    if (updateProperty(m_style, style, "barStyle"))
        setNeedsDisplay();
}

void NavigationBar::pushItem(Ref<NavigationItem> item, Animated animated)
{
    (void)animated;
    if (!item)
        return;
    item->m_bar = this;
    m_items.push_back(std::move(item));
    itemsChanged();
}

Ref<NavigationItem> NavigationBar::popItem(Animated animated)
{
    (void)animated;
    if (m_items.empty())
        return nullptr;
    // Moved out before pop_back(), so the stack's reference passes to the caller and the item is
    // still alive when its link is cleared.
    Ref<NavigationItem> item = std::move(m_items.back());
    m_items.pop_back();
    item->m_bar = nullptr;
    itemsChanged();
    return item;
}

Rect NavigationBar::backButtonRect() const
{
    const NavigationItem* back = backItem();
    if (!back)
        return {};
    // A 4-character title gives 7 * 4 + 20 = 48, raised to 50; 8 characters give 76; 15 give 125,
    // cut to 120.
    const float width = std::clamp(kPointsPerCharacter * static_cast<float>(back->title().size()) + 20,
                                   kBackButtonMinWidth, kBackButtonMaxWidth);
    return {kBackButtonInset, (bounds().height() - kBackButtonHeight) / 2, width, kBackButtonHeight};
}

bool NavigationBar::userPressBackButton()
{
    if (m_items.size() < 2)
        return false;
    // Both references last until the function returns, so the delegate may drop its own to the bar
    // or the item during either call.
    Ref<NavigationBar> keep(this);
    Ref<NavigationItem> top = m_items.back();
    if (m_delegate && !m_delegate->navigationBarShouldPopItem(*this, *top))
        return false;
    // The delegate may have changed the stack while it was asked.
    if (m_items.empty() || m_items.back() != top)
        return false;
    popItem(Animated::Yes);
    // Tested again because the delegate may have been unset since it was asked.
    if (m_delegate)
        m_delegate->navigationBarDidPopItem(*this, *top);
    return true;
}

void NavigationBar::itemChanged()
{
    propertyChanged("itemTitles");
    propertyChanged("backButtonTitle");
}

void NavigationBar::itemsChanged()
{
    itemChanged();
    propertyChanged("backButtonRect");
    setNeedsDisplay();
}

void NavigationBar::draw(GraphicsContext& context, Rect rect)
{
    (void)rect;
    drawBackground(context, Rect({0, 0}, bounds().size), m_style);
    if (backItem())
        drawBackButtonBackground(context, backButtonRect(), m_style, Pressed::No);
}

void NavigationBar::drawBackground(GraphicsContext& context, Rect rect, BarStyle style)
{
    (void)style;
    context.drawStandard("navigationBarBackground", rect);
}

void NavigationBar::drawBackButtonBackground(GraphicsContext& context, Rect rect, BarStyle style, Pressed pressed)
{
    (void)style;
    (void)pressed;
    context.drawStandard("backButton", rect);
}

} // namespace toolkit

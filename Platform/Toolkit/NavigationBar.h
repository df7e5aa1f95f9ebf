// A bar showing the title of the top item of a stack and, when an item lies
// below it, a back button titled with that item's title. Pressing the back
// button asks the delegate before popping. Subclasses may draw their own
// background and back-button background; the defaults record the toolkit's
// standard look for the display to draw.
#pragma once

#include "Platform/Toolkit/Animated.h"
#include "Platform/Toolkit/BarStyle.h"
#include "Platform/Toolkit/NavigationItem.h"
#include "Platform/Toolkit/Ref.h"
#include "Platform/Toolkit/View.h"

#include <vector>

namespace toolkit {

class NavigationBar;

enum class Pressed { No, Yes };

class NavigationBarDelegate {
public:
    // The user pressed the back button; false keeps the item.
    virtual bool navigationBarShouldPopItem(NavigationBar& bar, NavigationItem& item)
    {
        (void)bar;
        (void)item;
        return true;
    }
    virtual void navigationBarDidPopItem(NavigationBar& bar, NavigationItem& item)
    {
        (void)bar;
        (void)item;
    }

protected:
    ~NavigationBarDelegate() = default;
};

class NavigationBar : public View {
public:
    using View::View;

    const char* kindName() const override { return "NavigationBar"; }
    void inspect(PropertyList& properties) const override;

    BarStyle barStyle() const { return m_style; }
    void setBarStyle(BarStyle style);

    const std::vector<Ref<NavigationItem>>& items() const { return m_items; }
    NavigationItem* topItem() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    // The item below the top one, whose title the back button shows.
    NavigationItem* backItem() const { return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2].get(); }
    void pushItem(Ref<NavigationItem> item, Animated animated = Animated::Yes);
    // Pops without asking the delegate; returns the popped item, or null.
    Ref<NavigationItem> popItem(Animated animated = Animated::Yes);

    NavigationBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(NavigationBarDelegate* delegate) { m_delegate = delegate; }

    // Where the back button sits, in the bar's coordinates; empty when there is none.
    Rect backButtonRect() const;
    // What a press of the back button does; true when an item was popped.
    bool userPressBackButton();

    // Called by an item whose title changed.
    void itemChanged();

protected:
    ~NavigationBar() override;
    void draw(GraphicsContext& context, Rect rect) override;
    virtual void drawBackground(GraphicsContext& context, Rect rect, BarStyle style);
    virtual void drawBackButtonBackground(GraphicsContext& context, Rect rect, BarStyle style, Pressed pressed);

private:
    void itemsChanged();

    std::vector<Ref<NavigationItem>> m_items;
    BarStyle m_style = BarStyle::Default;
    NavigationBarDelegate* m_delegate = nullptr;
};

} // namespace toolkit

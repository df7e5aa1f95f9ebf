// A bar of tabs. A tapped tab becomes the selected one and the delegate
// hears of it; selecting from code tells nobody. The bar draws nothing of
// its own: a subclass draws a custom background in draw().
#pragma once

#include "Platform/Toolkit/Animated.h"
#include "Platform/Toolkit/TabBarItem.h"
#include "Platform/Toolkit/View.h"

#include <vector>

namespace toolkit {

class TabBar;

class TabBarDelegate {
public:
    virtual void tabBarDidSelectItem(TabBar& bar, TabBarItem& item) = 0;

protected:
    ~TabBarDelegate() = default;
};

class TabBar : public View {
public:
    using View::View;

    const char* kindName() const override { return "TabBar"; }
    void inspect(PropertyList& properties) const override;

    const std::vector<Ref<TabBarItem>>& items() const { return m_items; }
    void setItems(std::vector<Ref<TabBarItem>> items, Animated animated = Animated::No);
    // nullptr when no tab is selected.
    TabBarItem* selectedItem() const { return m_selected; }
    // An item that is not on the bar clears the selection.
    void setSelectedItem(TabBarItem* item);

    TabBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(TabBarDelegate* delegate) { m_delegate = delegate; }

    // What a tap on tab `index` does; false for a tab that does not exist.
    bool userSelect(std::size_t index);

    // Called by an item whose title or image changed.
    void itemChanged();

protected:
    ~TabBar() override;

private:
    std::vector<Ref<TabBarItem>> m_items;
    TabBarItem* m_selected = nullptr;
    TabBarDelegate* m_delegate = nullptr;
};

} // namespace toolkit

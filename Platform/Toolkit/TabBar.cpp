/*
 * Holds the tabs by reference and the selected one as a plain pointer, which must name an item on
 * the bar or be null. Each item points back at its bar through m_bar, so setItems and the
 * destructor keep those links in step.
 */
#include "Platform/Toolkit/TabBar.h"

#include "Platform/Toolkit/PropertyList.h"

#include <algorithm>

namespace toolkit {

TabBar::~TabBar()
{
    // Items are shared and may outlive the bar, so their back pointers must not dangle.
    for (Ref<TabBarItem>& item : m_items)
        item->m_bar = nullptr;
}

void TabBar::inspect(PropertyList& properties) const
{
    View::inspect(properties);
    std::vector<std::string> titles;
    std::vector<ImageFile> images;
    std::vector<std::int64_t> tags;
    std::int64_t selectedIndex = -1;
    // The lists stay parallel: an item without an image adds an empty ImageFile.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        titles.push_back(m_items[i]->title());
        images.push_back(m_items[i]->image() ? m_items[i]->image()->file() : ImageFile());
        tags.push_back(m_items[i]->tag());
        if (m_items[i].get() == m_selected)
            selectedIndex = static_cast<std::int64_t>(i);
    }
    properties.add("itemTitles", std::move(titles));
    properties.add("itemImages", std::move(images));
    properties.add("itemTags", std::move(tags));
    properties.add("selectedIndex", selectedIndex);
}

void TabBar::setItems(std::vector<Ref<TabBarItem>> items, Animated animated)
{
    (void)animated;
    // Old links are cleared before new ones are set, so an item in both lists ends up attached.
    for (Ref<TabBarItem>& item : m_items)
        item->m_bar = nullptr;
    m_items = std::move(items);
    for (Ref<TabBarItem>& item : m_items)
        item->m_bar = this;
    if (std::none_of(m_items.begin(), m_items.end(), [this](const Ref<TabBarItem>& i) { return i.get() == m_selected; }))
        m_selected = nullptr;
    itemChanged();
    // Announced even when the selected item stays, as its index may have moved, say from 2 to 0.
    propertyChanged("selectedIndex");
}

void TabBar::setSelectedItem(TabBarItem* item)
{
    const bool onBar =
        std::any_of(m_items.begin(), m_items.end(), [item](const Ref<TabBarItem>& i) { return i.get() == item; });
    updateProperty(m_selected, onBar ? item : nullptr, "selectedIndex");
}

bool TabBar::userSelect(std::size_t index)
{
    if (index >= m_items.size())
        return false;
    // Holds the item in case the delegate replaces the bar's items during the call.
    Ref<TabBarItem> item = m_items[index];
    setSelectedItem(item.get());
    if (m_delegate)
        m_delegate->tabBarDidSelectItem(*this, *item);
    return true;
}

void TabBar::itemChanged()
{
    propertyChanged("itemTitles");
    propertyChanged("itemImages");
    propertyChanged("itemTags");
}

} // namespace toolkit

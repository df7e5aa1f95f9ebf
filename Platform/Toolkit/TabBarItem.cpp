/*
 * Stores a new title or image, then passes word to the bar showing the item, if there is one.
 */
#include "Platform/Toolkit/TabBarItem.h"

#include "Platform/Toolkit/TabBar.h"

namespace toolkit {

void TabBarItem::setTitle(std::string title)
{
    m_title = std::move(title);
    itemChanged();
}

void TabBarItem::setImage(Ref<Image> image)
{
    m_image = std::move(image);
    itemChanged();
}

void TabBarItem::itemChanged()
{
    if (m_bar)
        m_bar->itemChanged();
}

} // namespace toolkit

/*
 * Stores an item's title and tells the bar holding it, if any.
 */
#include "Platform/Toolkit/NavigationItem.h"

#include "Platform/Toolkit/NavigationBar.h"

namespace toolkit {

void NavigationItem::setTitle(std::string title)
{
    m_title = std::move(title);
    if (m_bar)
        m_bar->itemChanged();
}

} // namespace toolkit

/*
 * Keeps the history in a deque, oldest entry first, with an index for the current one. Adding an
 * entry and changing the capacity both end in trimToCapacity(), which keeps the index in step with
 * the entries dropped.
 */
#include "Platform/Toolkit/BackForwardList.h"

namespace toolkit {

void BackForwardList::setCapacity(std::size_t capacity)
{
    m_capacity = capacity;
    trimToCapacity();
}

const HistoryItem* BackForwardList::currentItem() const
{
    return m_items.empty() ? nullptr : &m_items[m_current];
}

void BackForwardList::addItem(HistoryItem item)
{
    // With A, B, C and B current, C is erased, so adding D leaves A, B, D with index 2.
    if (!m_items.empty())
        m_items.erase(m_items.begin() + static_cast<long>(m_current) + 1, m_items.end());
    m_items.push_back(std::move(item));
    m_current = m_items.size() - 1;
    trimToCapacity();
}

const HistoryItem* BackForwardList::itemAtOffset(long offset) const
{
    if (m_items.empty())
        return nullptr;
    // Signed, so stepping back past the start gives a negative index instead of wrapping round.
    const long index = static_cast<long>(m_current) + offset;
    if (index < 0 || index >= static_cast<long>(m_items.size()))
        return nullptr;
    return &m_items[static_cast<std::size_t>(index)];
}

bool BackForwardList::goBack()
{
    if (backListCount() == 0)
        return false;
    --m_current;
    return true;
}

bool BackForwardList::goForward()
{
    if (forwardListCount() == 0)
        return false;
    ++m_current;
    return true;
}

void BackForwardList::trimToCapacity()
{
    while (m_items.size() > m_capacity) {
        m_items.pop_front();
        // The remaining entries move down by one, and so must the index. At 0 the current entry
        // itself was dropped, and the oldest one left takes its place.
        if (m_current > 0)
            --m_current;
    }
}

} // namespace toolkit

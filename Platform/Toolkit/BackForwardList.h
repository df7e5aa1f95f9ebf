// The visited addresses of a browser with a current position: adding an
// entry drops the entries ahead of the current one, and beyond the capacity
// the oldest entries go.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace toolkit {

struct HistoryItem {
    std::string url;
    std::string title;
    double lastVisitedTime = 0;
    friend bool operator==(const HistoryItem&, const HistoryItem&) = default;
};

class BackForwardList {
public:
    static constexpr std::size_t kDefaultCapacity = 100;

    std::size_t capacity() const { return m_capacity; }
    // Dropping the capacity below the count removes the oldest entries.
    void setCapacity(std::size_t capacity);

    // The entry shown now, or nullptr for an empty list.
    const HistoryItem* currentItem() const;
    void addItem(HistoryItem item);
    std::size_t backListCount() const { return m_items.empty() ? 0 : m_current; }
    std::size_t forwardListCount() const { return m_items.empty() ? 0 : m_items.size() - 1 - m_current; }
    std::size_t count() const { return m_items.size(); }
    // The entry `offset` steps from the current one (negative: back), or nullptr.
    const HistoryItem* itemAtOffset(long offset) const;
    // Each returns false, changing nothing, when there is nowhere to go.
    bool goBack();
    bool goForward();

private:
    void trimToCapacity();

    std::deque<HistoryItem> m_items;
    std::size_t m_current = 0; // meaningful only when m_items is not empty
    std::size_t m_capacity = kDefaultCapacity;
};

} // namespace toolkit

/*
 * Holds selectionOrder to the exact permutation of a plain selection sort, including where equal
 * keys end up. One test compares it with a simple model over random keys, the other pins a case
 * small enough to follow by hand.
 */
#include "Classes/ProcOrder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The quadratic selection sort the order must reproduce exactly.
std::vector<int> referenceOrder(const std::vector<int>& keys)
{
    std::vector<int> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Written as i + 1 < size, since size - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        std::size_t candidate = i;
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            // Strictly less, so the earliest of several equal minima is taken.
            if (keys[order[j]] < keys[order[candidate]])
                candidate = j;
        }
        std::swap(order[i], order[candidate]);
    }
    return order;
}

TEST(SelectionOrder, MatchesTheSelectionSortIncludingItsTieOrder)
{
    // The fixed seed gives the same keys on every run.
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 3, 5, 17, 64, 100, 101, 333}) {
        // One distinct key makes everything tie, three make many ties, and 1000 make few.
        for (int distinct : {1, 3, 1000}) {
            std::vector<int> keys(static_cast<std::size_t>(size));
            for (int& key : keys)
                key = static_cast<int>(random() % static_cast<unsigned>(distinct));
            SCOPED_TRACE(testing::Message() << size << " keys, " << distinct << " distinct");
            EXPECT_EQ(selectionOrder(size, [&](int a, int b) { return keys[a] < keys[b]; }), referenceOrder(keys));
        }
    }
}

TEST(SelectionOrder, EqualKeysNeedNotStayInTableOrder)
{
    // The swap of place 0 with the minimum moves the first 2 behind the second.
    const std::vector<int> keys{2, 1, 2, 0};
    // After 3 and 0 trade places the order is 3, 1, 2, 0; key 1 is already in place, and the last
    // two tie at 2, so nothing else moves.
    EXPECT_EQ(selectionOrder(4, [&](int a, int b) { return keys[a] < keys[b]; }), (std::vector<int>{3, 1, 2, 0}));
}

}  // namespace

#include "Classes/ProcOrder.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// A segment tree over the places of the order; each node holds the place
// of the leftmost entry of its range that no other entry there ranks before.
class LeftmostBest
{
public:
    LeftmostBest(const std::vector<int>& order, const std::function<bool(int, int)>& ranksBefore)
        : m_order(order), m_ranksBefore(ranksBefore)
    {
        const int count = static_cast<int>(order.size());
        while (m_nLeaves < count)
            m_nLeaves *= 2;
        m_tree.assign(2 * m_nLeaves, kNone);
        for (int place = 0; place < count; ++place)
            m_tree[m_nLeaves + place] = place;
        for (int node = m_nLeaves - 1; node > 0; --node)
            m_tree[node] = better(m_tree[2 * node], m_tree[2 * node + 1]);
    }

    // The chosen place in [from, end of the order).
    int bestFrom(int from) const
    {
        int left = kNone, right = kNone;
        for (int lo = from + m_nLeaves, hi = 2 * m_nLeaves; lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1)
                left = better(left, m_tree[lo++]);
            if (hi & 1)
                right = better(m_tree[--hi], right);
        }
        return better(left, right);
    }

    // Recomputes the nodes above `place` after its entry changed.
    void refresh(int place)
    {
        for (int node = (place + m_nLeaves) / 2; node > 0; node /= 2)
            m_tree[node] = better(m_tree[2 * node], m_tree[2 * node + 1]);
    }

private:
    static constexpr int kNone = -1;

    // `earlier` lies before `later`; the later one wins only when it ranks
    // strictly before, which keeps the first of equal entries.
    int better(int earlier, int later) const
    {
        if (earlier == kNone)
            return later;
        if (later == kNone)
            return earlier;
        return m_ranksBefore(m_order[later], m_order[earlier]) ? later : earlier;
    }

    const std::vector<int>& m_order;
    const std::function<bool(int, int)>& m_ranksBefore;
    int m_nLeaves = 1;
    std::vector<int> m_tree;
};

}  // namespace

std::vector<int> selectionOrder(int count, const std::function<bool(int, int)>& ranksBefore)
{
    std::vector<int> order(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    LeftmostBest best(order, ranksBefore);
    for (int place = 0; place + 1 < count; ++place) {
        const int chosen = best.bestFrom(place);
        if (chosen == place)
            continue;
        std::swap(order[place], order[chosen]);
        best.refresh(place);
        best.refresh(chosen);
    }
    return order;
}

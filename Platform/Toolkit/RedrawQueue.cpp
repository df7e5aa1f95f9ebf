#include "Platform/Toolkit/RedrawQueue.h"

#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/View.h"

#include <algorithm>
#include <cstdint>

namespace toolkit {

namespace {
constexpr std::size_t kKeptCapacity = 256;
} // namespace

RedrawQueue& RedrawQueue::shared()
{
    return Context::current().redrawQueue();
}

void RedrawQueue::add(View& view, Rect rect)
{
    if (view.m_redrawSlot != View::kNoRedrawSlot) {
        Rect& area = m_pending[view.m_redrawSlot].area;
        const float left = std::min(area.x(), rect.x());
        const float top = std::min(area.y(), rect.y());
        area = {left, top, std::max(area.maxX(), rect.maxX()) - left, std::max(area.maxY(), rect.maxY()) - top};
        return;
    }
    view.m_redrawSlot = static_cast<std::uint32_t>(m_pending.size());
    m_pending.push_back({&view, rect});
    ChangeTracker::shared().scheduleFlush();
}

Rect RedrawQueue::remove(View& view)
{
    if (view.m_redrawSlot == View::kNoRedrawSlot)
        return {};
    Pending& pending = m_pending[view.m_redrawSlot];
    pending.view = nullptr;
    view.m_redrawSlot = View::kNoRedrawSlot;
    return pending.area;
}

void RedrawQueue::drawPending()
{
    // Indexes, not iterators: drawing may queue more views, which are drawn too.
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        View* view = m_pending[i].view;
        if (!view)
            continue;
        Ref<View> keep(view);
        view->displayIfNeeded();
    }
    // A new list queues every one of its thousands of views once; the room
    // that took is not kept for the few redraws of an ordinary turn.
    if (m_pending.capacity() > kKeptCapacity)
        m_pending = {};
    else
        m_pending.clear();
}

} // namespace toolkit

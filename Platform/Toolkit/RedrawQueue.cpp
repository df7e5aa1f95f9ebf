#include "Platform/Toolkit/RedrawQueue.h"

#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/Context.h"
#include "Platform/Toolkit/View.h"

namespace toolkit {

namespace {
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
} // namespace

RedrawQueue& RedrawQueue::shared()
{
    return Context::current().redrawQueue();
}

void RedrawQueue::add(View& view)
{
    if (view.m_redrawSlot != kNoSlot)
        return;
    view.m_redrawSlot = m_pending.size();
    m_pending.push_back(&view);
    ChangeTracker::shared().scheduleFlush();
}

void RedrawQueue::remove(View& view)
{
    if (view.m_redrawSlot == kNoSlot)
        return;
    m_pending[view.m_redrawSlot] = nullptr;
    view.m_redrawSlot = kNoSlot;
}

void RedrawQueue::drawPending()
{
    // Indexes, not iterators: drawing may queue more views, which are drawn too.
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        View* view = m_pending[i];
        if (!view)
            continue;
        Ref<View> keep(view);
        view->displayIfNeeded();
    }
    m_pending.clear();
}

} // namespace toolkit

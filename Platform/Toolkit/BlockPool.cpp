#include "Platform/Toolkit/BlockPool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is poisoned, so that a use after delete still fails as it
// would on the ordinary heap.
#define VELMARK_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define VELMARK_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define VELMARK_POISON(block, size) ((void)(block), (void)(size))
#define VELMARK_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace toolkit {

BlockPool::BlockPool(std::size_t blockSize) : m_blockSize(blockSize) {}

BlockPool::~BlockPool()
{
    for (void* block : m_kept) {
        VELMARK_UNPOISON(block, m_blockSize);
        ::operator delete(block);
    }
}

void* BlockPool::allocate()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_kept.empty()) {
            void* block = m_kept.back();
            m_kept.pop_back();
            VELMARK_UNPOISON(block, m_blockSize);
            return block;
        }
    }
    return ::operator new(m_blockSize);
}

void BlockPool::deallocate(void* block) noexcept
{
    const std::lock_guard lock(m_mutex);
    try {
        m_kept.push_back(block);
    } catch (const std::bad_alloc&) {
        // No room to keep it: it goes back to the heap instead.
        ::operator delete(block);
        return;
    }
    VELMARK_POISON(block, m_blockSize);
}

std::size_t BlockPool::keptBlocks() const
{
    const std::lock_guard lock(m_mutex);
    return m_kept.size();
}

} // namespace toolkit

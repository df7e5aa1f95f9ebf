#include "Platform/Toolkit/BlockPool.h"

#include <algorithm>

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

BlockPool::BlockPool(std::size_t blockSize) : m_blockSize(std::max(blockSize, sizeof(FreeBlock))) {}

BlockPool::~BlockPool()
{
    while (m_free) {
        VELMARK_UNPOISON(m_free, m_blockSize);
        FreeBlock* next = m_free->next;
        ::operator delete(m_free, m_blockSize);
        m_free = next;
    }
}

void* BlockPool::allocate()
{
    {
        const std::lock_guard lock(m_mutex);
        if (FreeBlock* block = m_free) {
            VELMARK_UNPOISON(block, m_blockSize);
            m_free = block->next;
            --m_kept;
            return block;
        }
    }
    return ::operator new(m_blockSize);
}

void BlockPool::deallocate(void* block) noexcept
{
    const std::lock_guard lock(m_mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free;
    VELMARK_POISON(freed, m_blockSize);
    m_free = freed;
    ++m_kept;
}

std::size_t BlockPool::keptBlocks() const
{
    const std::lock_guard lock(m_mutex);
    return m_kept;
}

} // namespace toolkit

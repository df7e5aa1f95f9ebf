// Storage for objects that come and go by the thousand, such as a list's
// labels, which every refresh replaces: a freed block is kept and handed to
// the next object of its size, so a refresh reuses the memory of the list
// before it without a round trip through malloc for each object.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace toolkit {

class BlockPool {
public:
    explicit BlockPool(std::size_t blockSize);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    // Gives every kept block back to the system.
    ~BlockPool();

    // A block of blockSize() bytes, a kept one when there is one.
    void* allocate();
    // Keeps the block for the next allocate(). The pool keeps as many as
    // were ever in use at once, as malloc would keep their memory too.
    void deallocate(void* block) noexcept;

    std::size_t blockSize() const { return m_blockSize; }
    std::size_t keptBlocks() const;

private:
    const std::size_t m_blockSize;
    mutable std::mutex m_mutex;
    // Listed here rather than linked through the blocks: a kept block's
    // memory is poisoned under the address sanitizer, whose leak checker
    // reads no pointer there.
    std::vector<void*> m_kept;
};

// Makes `new T` and `delete` of a T go through a pool of T-sized blocks.
// A class derived from T is bigger and goes to the ordinary heap; the
// deleting destructor passes the real size, which tells the two apart.
template <class T>
class Pooled {
public:
    static void* operator new(std::size_t size)
    {
        return size == sizeof(T) ? pool().allocate() : ::operator new(size);
    }
    static void operator delete(void* block, std::size_t size) noexcept
    {
        if (size == sizeof(T))
            pool().deallocate(block);
        else
            ::operator delete(block);
    }

    static BlockPool& pool()
    {
        // Never destroyed: objects may still go away while statics are
        // destroyed at exit, and their blocks must have somewhere to go.
        static BlockPool& pool = *new BlockPool(sizeof(T));
        return pool;
    }
};

} // namespace toolkit

// Sptr<T>: a reference-counted holder. Every holder of one object shares the
// object, its count and the lock that guards the count; the last holder to
// let go deletes the object through its virtual destructor.
#ifndef SYSLIB_UTIL_SPTR_H
#define SYSLIB_UTIL_SPTR_H

#include "SysLib/util/VMutex.h"

template <class T>
class Sptr
{
public:
    Sptr() = default;
    // Takes ownership of object (which may be null: an empty holder).
    explicit Sptr(T* object)
    {
        if (object) {
            m_pObject = object;
            m_pCount = new int(1);
            m_pMutex = new VMutex;
        }
    }
    Sptr(const Sptr& other) { share(other); }
    ~Sptr() { decrement(); }

    Sptr& operator=(const Sptr& other)
    {
        if (this != &other && m_pObject != other.m_pObject) {
            decrement();
            share(other);
        }
        return *this;
    }

    // Drops this holder's reference; the last one deletes the object, the
    // count and the lock. The holder is empty afterwards.
    void decrement()
    {
        if (m_pObject && m_pCount) {
            m_pMutex->lock();
            const int remaining = --*m_pCount;
            m_pMutex->unlock();
            if (remaining == 0) {
                delete m_pObject;
                delete m_pCount;
                delete m_pMutex;
            }
        }
        m_pObject = nullptr;
        m_pCount = nullptr;
        m_pMutex = nullptr;
    }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    void share(const Sptr& other)
    {
        if (other.m_pObject && other.m_pCount) {
            other.m_pMutex->lock();
            ++*other.m_pCount;
            other.m_pMutex->unlock();
            m_pObject = other.m_pObject;
            m_pCount = other.m_pCount;
            m_pMutex = other.m_pMutex;
        }
    }

    T* m_pObject = nullptr;
    int* m_pCount = nullptr;
    VMutex* m_pMutex = nullptr;
};

#endif

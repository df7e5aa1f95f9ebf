// VMutex: a non-recursive lock over a POSIX mutex. Every misuse (relocking
// from the owning thread, unlocking a lock not held, destroying a held
// lock) and every other failure is a fatal assertion.
#ifndef SYSLIB_UTIL_VMUTEX_H
#define SYSLIB_UTIL_VMUTEX_H

#include <pthread.h>

class VMutex
{
public:
    VMutex();
    ~VMutex();
    VMutex(const VMutex&) = delete;
    VMutex& operator=(const VMutex&) = delete;

    // Blocks until the calling thread holds the lock.
    void lock();
    void unlock();

private:
    pthread_mutex_t m_mutex;
};

#endif

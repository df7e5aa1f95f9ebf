#include "SysLib/util/VMutex.h"

#include "SysLib/util/VAssert.h"

#include <cerrno>

namespace {

const char* const kUnit = "SysLib/xCode/../util/VMutex";

}  // namespace

// The error-checking type keeps the lock non-recursive but makes the
// kernel report relocking (EDEADLK) and foreign unlocks (EPERM), which a
// default mutex on this platform would turn into a silent hang or a silent
// release instead of the assertions below.
VMutex::VMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
    const int err = pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    V_ASSERT_AT(err == 0, kUnit, 10, "VMutex");
}

VMutex::~VMutex()
{
    const int err = pthread_mutex_destroy(&m_mutex);
    V_ASSERT_AT(err != EBUSY, kUnit, 17, "~VMutex");
    V_ASSERT_AT(err == 0, kUnit, 18, "~VMutex");
}

void VMutex::lock()
{
    const int err = pthread_mutex_lock(&m_mutex);
    V_ASSERT_AT(err != EINVAL, kUnit, 26, "lock");
    V_ASSERT_AT(err != EDEADLK, kUnit, 27, "lock");
    V_ASSERT_AT(err == 0, kUnit, 28, "lock");
}

void VMutex::unlock()
{
    const int err = pthread_mutex_unlock(&m_mutex);
    V_ASSERT_AT(err != EINVAL, kUnit, 35, "unlock");
    V_ASSERT_AT(err != EPERM, kUnit, 36, "unlock");
    V_ASSERT_AT(err == 0, kUnit, 37, "unlock");
}

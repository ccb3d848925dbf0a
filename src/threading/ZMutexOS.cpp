/*
 * Wraps an error-checking pthread mutex with atomic held and owner fields, so Lock and Unlock can
 * detect a relock by the owner or an unlock by another thread before pthread is asked. If
 * construction fails, `initialised` stays false and every call answers EINVAL.
 */
#include "threading/ZMutexOS.h"

#include <cerrno>

namespace drem::threading {

ZMutexOS::ZMutexOS() {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) return;
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
    initialised = pthread_mutex_init(&mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
}

ZMutexOS::~ZMutexOS() {
    if (!initialised) return;
    // Releases the mutex first when the destroying thread holds it, because destroying a locked
    // mutex is undefined.
    if (HeldByCaller()) pthread_mutex_unlock(&mutex);
    pthread_mutex_destroy(&mutex);
}

bool ZMutexOS::HeldByCaller() const { return held.load() && pthread_equal(owner.load(), pthread_self()); }

int ZMutexOS::Lock() {
    if (!initialised) return EINVAL;
    if (HeldByCaller()) return EDEADLK;
    const int result = pthread_mutex_lock(&mutex);
    if (result != EINVAL && result != EDEADLK) {
        owner.store(pthread_self());
        held.store(true);
    }
    return result;
}

int ZMutexOS::Unlock() {
    if (!initialised) return EINVAL;
    if (!HeldByCaller()) return EPERM;
    // Cleared while the mutex is still ours: cleared after the unlock, they
    // could overwrite the next owner's.
    held.store(false);
    owner.store(pthread_t{});
    const int result = pthread_mutex_unlock(&mutex);
    // When pthread refuses the unlock, the flags are restored so that they still match the mutex.
    if (result == EPERM || result == EINVAL) {
        owner.store(pthread_self());
        held.store(true);
    }
    return result;
}

}  // namespace drem::threading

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
    if (held.load()) pthread_mutex_unlock(&mutex);
    pthread_mutex_destroy(&mutex);
}

int ZMutexOS::Lock() {
    if (!initialised) return EINVAL;
    const int result = pthread_mutex_lock(&mutex);
    if (result != EINVAL && result != EDEADLK) held.store(true);
    return result;
}

int ZMutexOS::Unlock() {
    if (!initialised) return EINVAL;
    // Cleared while the mutex is still ours: cleared after the unlock, it
    // could overwrite the flag of the next owner.
    const bool was = held.exchange(false);
    const int result = pthread_mutex_unlock(&mutex);
    if (result == EPERM || result == EINVAL) held.store(was);
    return result;
}

}  // namespace drem::threading

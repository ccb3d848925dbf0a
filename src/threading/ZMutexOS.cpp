#include "threading/ZMutexOS.h"

#include <cerrno>

namespace drem::threading {

ZMutexOS::ZMutexOS() { initialised = pthread_mutex_init(&mutex, nullptr) == 0; }

ZMutexOS::~ZMutexOS() {
    if (!initialised) return;
    if (held) pthread_mutex_unlock(&mutex);
    pthread_mutex_destroy(&mutex);
}

int ZMutexOS::Lock() {
    if (!initialised) return EINVAL;
    const int result = pthread_mutex_lock(&mutex);
    if (result != EINVAL && result != EDEADLK) held = true;
    return result;
}

int ZMutexOS::Unlock() {
    if (!initialised) return EINVAL;
    const int result = pthread_mutex_unlock(&mutex);
    if (result != EPERM && result != EINVAL) held = false;
    return result;
}

}  // namespace drem::threading

#pragma once
#include <pthread.h>

#include <atomic>

#include "threading/ZMutexBase.h"

namespace drem::threading {

// A non-recursive POSIX mutex that remembers whether it is held.
//
// The mutex checks its use (error-checking type): locking it twice from one
// thread answers EDEADLK instead of hanging the host, and unlocking it when
// the caller does not hold it answers EPERM instead of undefined behaviour.
// The held flag stays as it was when a call fails that way.
class ZMutexOS : public ZMutexBase {
public:
    ZMutexOS();
    ~ZMutexOS() override;
    ZMutexOS(const ZMutexOS&) = delete;
    ZMutexOS& operator=(const ZMutexOS&) = delete;

    int Lock() override;
    int Unlock() override;

    bool Held() const { return held.load(); }
    bool Initialised() const { return initialised; }

private:
    pthread_mutex_t mutex;
    std::atomic<bool> held{false};
    bool initialised = false;
};

}  // namespace drem::threading

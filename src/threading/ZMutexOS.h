#pragma once
#include <pthread.h>

#include <atomic>

#include "threading/ZMutexBase.h"

namespace drem::threading {

// A non-recursive POSIX mutex that remembers whether it is held.
//
// It checks its use: locking it again from the thread that holds it answers
// EDEADLK instead of hanging the host, and unlocking it from a thread that
// does not hold it answers EPERM instead of undefined behaviour (the mutex is
// also of the error-checking type). The held flag stays as it was when a call
// fails that way.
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
    bool HeldByCaller() const;

    pthread_mutex_t mutex;
    std::atomic<bool> held{false};
    std::atomic<pthread_t> owner{};
    bool initialised = false;
};

}  // namespace drem::threading

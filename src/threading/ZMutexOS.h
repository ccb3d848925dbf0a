#pragma once
#include <pthread.h>

#include "threading/ZMutexBase.h"

namespace drem::threading {

// A plain, non-recursive POSIX mutex that remembers whether it is held.
class ZMutexOS : public ZMutexBase {
public:
    ZMutexOS();
    ~ZMutexOS() override;
    ZMutexOS(const ZMutexOS&) = delete;
    ZMutexOS& operator=(const ZMutexOS&) = delete;

    int Lock() override;
    int Unlock() override;

    bool Held() const { return held; }
    bool Initialised() const { return initialised; }

private:
    pthread_mutex_t mutex;
    bool held = false;
    bool initialised = false;
};

}  // namespace drem::threading

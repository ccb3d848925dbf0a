#pragma once
#include <atomic>

#include "threading/ZMutexBase.h"

namespace drem::threading {

// A busy-wait lock that yields between attempts; for very short sections.
// Unlock answers EPERM, changing nothing, when the lock is not held.
class ZMutexID : public ZMutexBase {
public:
    ZMutexID() = default;
    ~ZMutexID() override;
    ZMutexID(const ZMutexID&) = delete;
    ZMutexID& operator=(const ZMutexID&) = delete;

    int Lock() override;
    int Unlock() override;

    int Count() const { return counter.load(); }
    bool Held() const { return held.load(); }

private:
    std::atomic<int> counter{0};
    std::atomic<bool> held{false};
};

}  // namespace drem::threading

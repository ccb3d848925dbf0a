#pragma once
// The worker behind a ZTimer: a thread that gives its target one tick every
// period (a control turns it into a timer event, kind 9).

#include <atomic>

namespace drem::threading {

class ZITimerTarget;
class ZThread;

class ZTimerObject {
public:
    static constexpr int kTimerEvent = 9;

    ZTimerObject();
    // Stops the worker and waits for it (unless called from a delivery on the
    // worker itself).
    ~ZTimerObject();
    ZTimerObject(const ZTimerObject&) = delete;
    ZTimerObject& operator=(const ZTimerObject&) = delete;

    // Starts a fresh worker ticking `target` every `periodMs`; a previous
    // worker is stopped first.
    void Start(ZITimerTarget* target, int identifier, int periodMs);
    // Stops the worker; after it returns (on another thread) no delivery is
    // running or will start. Called from a delivery, the worker ends after
    // it, and the next Start(), Stop() or the destructor on another thread
    // waits until it has.
    void Stop();
    // One tick on the calling thread: stamps it with clock() and hands it to
    // the target unless the target is being torn down.
    void Notification();
    // Sleeps one period when a worker exists; false when its stop was requested.
    bool Sleep();

    bool Running() const { return running.load(); }
    int Identifier() const { return identifier; }
    int Period() const { return period; }
    ZITimerTarget* Target() const { return target; }
    // The clock() stamp of the last tick.
    int Time() const { return time.load(); }
    // Ticks made since construction, delivered or not.
    unsigned Ticks() const { return ticks.load(); }

private:
    static void* WorkerLoop(void* self);
    void Retire(ZThread* worker);
    void FinishRetired();

    ZThread* thread = nullptr;
    ZThread* retired = nullptr;  // a worker stopped from its own delivery, not waited for yet
    ZITimerTarget* target = nullptr;
    std::atomic<int> time{0};
    int identifier = 0;
    int period = 0;
    std::atomic<bool> running{false};
    std::atomic<unsigned> ticks{0};
};

}  // namespace drem::threading

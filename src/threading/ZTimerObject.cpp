#include "threading/ZTimerObject.h"

#include <ctime>

#include "threading/ZITimerTarget.h"
#include "threading/ZThread.h"

namespace drem::threading {

ZTimerObject::ZTimerObject() = default;

ZTimerObject::~ZTimerObject() {
    Stop();
    // Still set only when this runs in a delivery on that very worker: the
    // thread then lets itself go and ends without touching this object.
    delete retired;
}

void ZTimerObject::Start(ZITimerTarget* target_, int identifier_, int periodMs) {
    // The previous worker must be gone before its fields change under it.
    Stop();
    period = periodMs;
    identifier = identifier_;
    target = target_;
    running.store(true);
    thread = new ZThread(2);
    if (thread->Start(WorkerLoop, this) != 0) {
        delete thread;
        thread = nullptr;
        running.store(false);
    }
}

void ZTimerObject::Stop() {
    running.store(false);
    if (thread) {
        ZThread* worker = thread;
        thread = nullptr;
        if (worker->OnOwnThread()) {
            // From a delivery: the worker cannot wait for itself. It ends when
            // the delivery returns, and is waited for by the next caller on
            // another thread, so that the control outlives its last delivery.
            worker->RequestStop();
            Retire(worker);
        } else {
            worker->Cancel();
            delete worker;
        }
    }
    FinishRetired();
    identifier = 0;
}

void ZTimerObject::Retire(ZThread* worker) {
    if (retired) {
        retired->Cancel();
        delete retired;
    }
    retired = worker;
}

void ZTimerObject::FinishRetired() {
    if (!retired || retired->OnOwnThread()) return;
    retired->Cancel();
    delete retired;
    retired = nullptr;
}

void ZTimerObject::Notification() {
    if (!target) return;
    ticks.fetch_add(1);
    const int now = static_cast<int>(std::clock());
    time.store(now);
    if (target->TimerTargetCleaning()) return;
    // The target may stop or delete this timer during the tick: nothing of
    // it is read afterwards.
    target->TimerTick(identifier, now);
}

bool ZTimerObject::Sleep() {
    if (!thread) return true;
    return ZThread::ThisThreadSleepFor(period);
}

// The worker reads its timer only while its run is not stopped: a delivery
// may stop the timer or even delete it (through its control), and then the
// loop must end without touching it again.
void* ZTimerObject::WorkerLoop(void* self) {
    auto* timer = static_cast<ZTimerObject*>(self);
    const int periodMs = timer->period;
    while (!ZThread::ThisThreadStopRequested()) {
        timer->Notification();
        if (ZThread::ThisThreadStopRequested()) break;
        if (!ZThread::ThisThreadSleepFor(periodMs > 0 ? periodMs : 1)) break;
    }
    return nullptr;
}

}  // namespace drem::threading

#include "threading/ZTimer.h"

#include "threading/ZTimerObject.h"

namespace drem::threading {

ZTimer::ZTimer(ZITimerTarget* target_, int identifier_, int value_)
    : target(target_), identifier(identifier_), value(value_), object(new ZTimerObject) {}

ZTimer::~ZTimer() {
    if (running) Stop();
    delete object;
}

void ZTimer::Start(int periodMs) {
    // Set before the worker exists: a delivery may already stop the timer.
    period = periodMs;
    running = true;
    object->Start(target, identifier, periodMs);
}

void ZTimer::Stop() {
    object->Stop();
    running = false;
}

}  // namespace drem::threading

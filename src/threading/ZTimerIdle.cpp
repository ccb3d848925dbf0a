/*
 * Ties one idle timer's function/argument pair to the shared idledata registry. Construction and
 * each AddFunction start its thread with this timer's period, and destruction removes the pair,
 * stopping the thread only when no entries remain.
 */
#include "threading/ZTimerIdle.h"

#include "threading/ZIdleRegistry.h"

namespace drem::threading {

ZTimerIdle::ZTimerIdle(gui::ZControl* control_, int value_, int periodMs, bool flag_)
    : control(control_), value(value_), period(periodMs), flag(flag_) {
    idledata.StartThread(period);
}

ZTimerIdle::~ZTimerIdle() {
    idledata.Remove(function, argument);
    idledata.StopThreadIfEmpty();
}

bool ZTimerIdle::AddFunction(Function function_, void* argument_) {
    // The pair is stored before Add so that RemoveFunction and the destructor remove this same
    // pair, even when Add declines a duplicate.
    function = function_;
    argument = argument_;
    const bool added = idledata.Add(function, argument);
    idledata.StartThread(period);
    return added;
}

bool ZTimerIdle::RemoveFunction() { return idledata.Remove(function, argument); }

void ZTimerIdle::StopIdleThread() { idledata.StopThread(); }

bool ZTimerIdle::IdleThreadRunning() { return idledata.ThreadRunning(); }

}  // namespace drem::threading

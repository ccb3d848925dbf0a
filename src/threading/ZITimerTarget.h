#pragma once

namespace drem::threading {

// What a timer delivers its ticks to. The GUI's controls implement it (a
// tick becomes a timer event, kind 9, for the control's listeners); the
// threading layer knows nothing more of them.
class ZITimerTarget {
public:
    // One tick of the timer `identifier`, stamped with the clock() value
    // `time`; called on the timer's worker thread.
    virtual void TimerTick(int identifier, int time) = 0;
    // While the target is being torn down, its ticks are not delivered.
    virtual bool TimerTargetCleaning() const = 0;

protected:
    ~ZITimerTarget() = default;
};

}  // namespace drem::threading

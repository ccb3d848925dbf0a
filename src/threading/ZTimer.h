#pragma once
// A periodic timer of a control: while running, its target gets one tick per
// period on the timer's own thread (a control's kind-9 listeners get one
// timer event each).

namespace drem::threading {

class ZITimerTarget;
class ZTimerObject;

class ZTimer {
public:
    ZTimer(ZITimerTarget* target, int identifier, int value);
    ~ZTimer();
    ZTimer(const ZTimer&) = delete;
    ZTimer& operator=(const ZTimer&) = delete;

    void Start(int periodMs);
    void Stop();

    bool Running() const { return running; }
    int Period() const { return period; }
    int Identifier() const { return identifier; }
    int Value() const { return value; }
    ZITimerTarget* Target() const { return target; }
    ZTimerObject* Object() const { return object; }

private:
    ZITimerTarget* target;
    int period = 0;
    int identifier;
    int value;
    bool running = false;
    ZTimerObject* object;
};

}  // namespace drem::threading

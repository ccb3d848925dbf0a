#pragma once
// A periodic timer of a control: while running, the control's kind-9
// listeners get one timer event per period on the timer's own thread.

namespace drem::gui {
class ZControl;
}

namespace drem::threading {

class ZTimerObject;

class ZTimer {
public:
    ZTimer(gui::ZControl* control, int identifier, int value);
    ~ZTimer();
    ZTimer(const ZTimer&) = delete;
    ZTimer& operator=(const ZTimer&) = delete;

    void Start(int periodMs);
    void Stop();

    bool Running() const { return running; }
    int Period() const { return period; }
    int Identifier() const { return identifier; }
    int Value() const { return value; }
    gui::ZControl* Control() const { return control; }
    ZTimerObject* Object() const { return object; }

private:
    gui::ZControl* control;
    int period = 0;
    int identifier;
    int value;
    bool running = false;
    ZTimerObject* object;
};

}  // namespace drem::threading

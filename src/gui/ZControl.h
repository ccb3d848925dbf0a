#pragma once
// The base of every GUI element. This is the part of the control that the
// drawing layer and the timers rely on; the control tree grows around it.

#include <X11/Xlib.h>

#include <vector>

#include "gui/ZEvent.h"
#include "threading/ZITimerTarget.h"

class ZGlobals;

namespace drem::gui {

class ZControl : public threading::ZITimerTarget {
public:
    static constexpr int kEventKinds = 13;

    explicit ZControl(ZGlobals* globals = nullptr, ZControl* parent = nullptr, unsigned id = 0);
    virtual ~ZControl();
    ZControl(const ZControl&) = delete;
    ZControl& operator=(const ZControl&) = delete;

    // Called on a listener for every event it registered for.
    virtual int ParseEvent(ZEvent* event);

    // A tick of one of the control's timers: a timer event (kind 9, the
    // timer's identifier in value2) to the kind-9 listeners.
    void TimerTick(int identifier, int time) override;
    bool TimerTargetCleaning() const override { return cleaning; }

    // Delivers a prepared record to the listeners of its kind; answers how many got it.
    int SendEvent(ZEvent* event);
    int AddEventListener(ZControl* listener, int kind);
    void RemoveEventListener(ZControl* listener, int kind);

    Window GetWindow() const { return window; }
    ZGlobals* GetGlobals() const { return globals; }
    ZControl* GetParent() const { return parent; }
    unsigned GetId() const { return id; }
    bool Cleaning() const { return cleaning; }

protected:
    ZGlobals* globals;
    ZControl* parent;
    unsigned id;
    std::vector<ZControl*> listeners[kEventKinds];
    ZEvent event;
    bool cleaning = false;
    Window window = 0;
};

}  // namespace drem::gui

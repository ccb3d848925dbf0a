#pragma once
// The worker behind a ZTimer: a thread that sends one timer event (kind 9)
// to a control every period.

#include <atomic>

#include "gui/ZEvent.h"

namespace drem::gui {
class ZControl;
}

namespace drem::threading {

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

    // Starts a fresh worker delivering to `control` every `periodMs`; a
    // previous worker is stopped first.
    void Start(gui::ZControl* control, int identifier, int periodMs);
    // Stops the worker; after it returns (on another thread) no delivery is
    // running or will start. Called from a delivery, the worker ends after
    // it, and the next Start(), Stop() or the destructor on another thread
    // waits until it has.
    void Stop();
    // One tick on the calling thread: stamps the event and sends it to the
    // control unless the control is being torn down.
    void Notification();
    // Sleeps one period when a worker exists; false when its stop was requested.
    bool Sleep();

    bool Running() const { return running.load(); }
    int Identifier() const { return identifier; }
    int Period() const { return period; }
    gui::ZControl* Control() const { return control; }
    const gui::ZEvent& Event() const { return event; }
    // Ticks made since construction, delivered or not.
    unsigned Ticks() const { return ticks.load(); }

private:
    static void* WorkerLoop(void* self);
    void Retire(ZThread* worker);
    void FinishRetired();

    ZThread* thread = nullptr;
    ZThread* retired = nullptr;  // a worker stopped from its own delivery, not waited for yet
    gui::ZControl* control = nullptr;
    gui::ZEvent event;
    int identifier = 0;
    int period = 0;
    std::atomic<bool> running{false};
    std::atomic<unsigned> ticks{0};
};

}  // namespace drem::threading

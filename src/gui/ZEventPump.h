#pragma once
// Our own event pump, on the toolkit's GUI thread (threading/ZGuiThread).
//
// Hosts rarely forward X events, so we read our connection ourselves: the
// connection's descriptor is registered with the GUI thread for every pass
// (Xlib may hold events it already read, which never make the descriptor
// readable again), and each pass drains every pending event through
// ZControl::eventProc, under the toolkit lock, in arrival order. The poll's
// timeout is the idle period, so idle functions run on the same thread.
//
// Keep-alive: every shown control and every running control timer holds the
// pump (Hold/Drop); registered idle functions hold it through the idle
// registry. With no hold left the thread is stopped and joined (or, when
// the last drop happens on the GUI thread or under the toolkit lock, ends
// after its pass and is joined by the next stop or the library's teardown).

#include <X11/Xlib.h>

namespace drem::gui {

class ZEventPump {
public:
    // Adds a hold (starting the thread and registering the connection when
    // needed); answers whether the pump runs.
    static bool Hold();
    // Drops a hold. With the toolkit lock held on another thread than the
    // GUI thread the drop is only noted (stopping the thread would wait for
    // it while holding the lock it may need) and done by FlushDrops, which
    // ZToolkitHold calls when its outermost hold ends.
    static void Drop();
    // Gives back the noted drops; call it after releasing the toolkit lock
    // taken without ZToolkitHold.
    static void FlushDrops();
    // Registers dps's descriptor with the GUI thread (again after the
    // connection was reopened). Called by Hold.
    static void Connect();
    // Unregisters the descriptor; before the connection closes.
    static void Disconnect();
    // Reads and dispatches every event Xlib holds or can read without
    // waiting. GUI thread (descriptor callback), or a modal loop's pass.
    static void Drain(void* unused = nullptr);
    // The caller is the GUI thread.
    static bool OnPumpThread();
    // The pump thread runs.
    static bool Running();

    // What "_XEventProc" holds for a window: the event function's address
    // when one 32-bit item can carry it (i386; on x86_64 the address of a
    // small trampoline mapped below 4 GiB); false when no such address
    // exists, and then no property is written.
    static bool EventProcItem(unsigned long* item);
    // Writes "_XEventProc" on the window as EventProcItem says.
    static void Publish(Display* display, Window window);

    // Events dispatched by the pump since the process started.
    static unsigned long Dispatched();
};

}  // namespace drem::gui

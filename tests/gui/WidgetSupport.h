#pragma once
// Shared pieces of the widget tests: real input through XTest, waiting for
// the GUI thread to deliver it, and a listener that records what widgets send.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GuiSupport.h"
#include "editor/ZGlobals.h"
#include "gui/ZControl.h"
#include "gui/ZToolkitHold.h"
#include "gui/ZWindow.h"
#include "threading/ZGuiThread.h"

namespace widgettest {

using drem::threading::ZGuiThread;

// Holds the toolkit lock for a scope, as the host's thread does around
// editor open and close (see ZToolkitHold).
class Hold {
public:
    explicit Hold(ZGuiThread::Lock&) {}

private:
    drem::gui::ZToolkitHold hold;
};

inline ZGuiThread::Lock& ToolkitLock() { return ZGuiThread::Instance().ToolkitLock(); }

struct Sent {
    int kind;
    std::string sender;
    int value;
};

// Records every event it gets (on the GUI thread); read from the test.
class Recorder : public drem::gui::ZControl {
public:
    int ParseEvent(drem::gui::ZEvent* e) override {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back({e->kind, e->sender ? e->sender->GetName().c_str() : "", e->value2});
        return 1;
    }
    std::vector<Sent> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Sent> out;
        out.swap(events);
        return out;
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return events.size();
    }
    void Listen(drem::gui::ZControl* c) {
        c->AddEventListener(this, 3);
        c->AddEventListener(this, 5);
    }

private:
    std::mutex mutex;
    std::vector<Sent> events;
};

// Waits until every event the server has sent us so far has gone through
// the GUI thread: a round trip, then two full passes of the thread.
inline void Settle() {
    for (int round = 0; round < 2; ++round) {
        XSync(dps, False);
        std::atomic<bool> done{false};
        if (ZGuiThread::Instance().Post([](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); }, &done)) {
            for (int i = 0; i < 400 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

inline bool WaitFor(const std::function<bool()>& condition, int ms = 2000) {
    for (int i = 0; i < ms / 10; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

inline void MoveTo(int x, int y) {
    XTestFakeMotionEvent(dps, -1, x, y, CurrentTime);
    Settle();
}
inline void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(dps, button, down ? True : False, CurrentTime);
    Settle();
}
inline void Click(unsigned button) {
    Button(button, true);
    Button(button, false);
}
inline void Key(KeySym symbol, bool down) {
    XTestFakeKeyEvent(dps, XKeysymToKeycode(dps, symbol), down ? True : False, CurrentTime);
    Settle();
}

// The control's window's top-left on the root window.
inline drem::gui::Point2 ScreenOf(drem::gui::ZControl* c) {
    drem::gui::Point2 p(0, 0);
    Hold hold(ToolkitLock());
    c->GetClient2Screen(p);
    return p;
}

// A top-level window for widgets (override-redirect, no window manager moves it).
class Host : public drem::gui::ZWindow {
public:
    Host(ZGlobals* g, int x, int y, int w, int h)
        : ZWindow(g, nullptr, static_cast<unsigned>(g->TakeTopLevelId()), "widget host",
                  kStyleDialog | kStyleFullInput, x, y, w, h, 0, false) {}
};

}  // namespace widgettest

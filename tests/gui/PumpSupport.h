#pragma once
// Shared pieces of the control-tree tests: work run on the GUI thread and
// waited for, a second connection for real input (XTest) and for windows of
// "another client", and controls that record what reaches them.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../unit/ThreadTestSupport.h"
#include "editor/ZStaticData.h"
#include "gui/ZControl.h"
#include "gui/ZEventPump.h"
#include "gui/ZWindow.h"
#include "gui/ZXConnection.h"
#include "gui/context/ZInput.h"
#include "threading/ZGuiThread.h"

namespace pumptest {

using drem::gui::ZControl;
using drem::gui::ZWindow;
using drem::gui::context::ZInput;
using drem::threading::ZGuiThread;
using vornix_test::Eventually;

// Runs `work` on the GUI thread and waits until it has run (false when the
// GUI thread does not run it within the bound).
inline bool OnGui(std::function<void()> work) {
    struct Job {
        std::function<void()> work;
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
    };
    auto* job = new Job;
    job->work = std::move(work);
    const bool posted = ZGuiThread::Instance().Post(
        [](void* argument) {
            auto* j = static_cast<Job*>(argument);
            j->work();
            std::lock_guard<std::mutex> guard(j->lock);
            j->finished = true;
            j->done.notify_all();
        },
        job);
    if (!posted) {
        delete job;
        return false;
    }
    bool finished = false;
    {
        std::unique_lock<std::mutex> guard(job->lock);
        finished = job->done.wait_for(guard, std::chrono::seconds(30), [&] { return job->finished; });
    }
    // Leaked when it never ran: the GUI thread may still run it later.
    if (finished) delete job;
    return finished;
}

// Waits until the server has handled everything sent on `test` and the pump
// has read and dispatched every event that caused.
inline void Settle(Display* test) {
    if (test) XSync(test, False);
    ASSERT_TRUE(drem::gui::ZEventPump::Running()) << "Settle needs the pump";
    OnGui([] {
        XSync(dps, False);
        drem::gui::ZEventPump::Drain();
    });
}

// A connection of its own: the test's hands (XTest input) and "another
// client" (a host's windows).
class Client {
public:
    Client() : display(XOpenDisplay(nullptr)) {}
    ~Client() {
        if (display) XCloseDisplay(display);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XFlush(display);
    }
    void Button(unsigned button, bool down, unsigned long delayMs = 0) {
        XTestFakeButtonEvent(display, button, down ? True : False, delayMs);
        XFlush(display);
    }
    void Click(unsigned button, unsigned long delayMs = 0) {
        Button(button, true, delayMs);
        Button(button, false);
    }
    void Key(KeySym symbol, bool down) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, down ? True : False, 0);
        XFlush(display);
    }
    // A mapped, override-redirect window of this client.
    Window MakeWindow(int x, int y, int w, int h) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0x404040;
        Window win = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                                   static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(display, win);
        XSync(display, False);
        return win;
    }

    Display* display;
};

// One report of a control: what it was told and the flags at that moment.
struct Report {
    int index;
    bool flags[ZInput::kFlags];
};

// A window that records its pointer-state reports, key events, position
// changes, paints and the threads they came on.
class Recorder : public ZWindow {
public:
    using ZWindow::ZWindow;
    ~Recorder() override {
        // Teardown before the recorded state goes.
        cleaning = true;
    }

    void MouseStateChanged(bool* state, int index) override {
        Report r{index, {}};
        for (int i = 0; i < ZInput::kFlags; ++i) r.flags[i] = state[i];
        std::lock_guard<std::mutex> guard(lock);
        reports.push_back(r);
        threads.push_back(pthread_self());
    }
    void MousePosChanged(int dx, int dy) override {
        std::lock_guard<std::mutex> guard(lock);
        moves.push_back({dx, dy});
    }
    void KeyStateChanged(int key, bool down, int modifiers, int keyClass) override {
        std::lock_guard<std::mutex> guard(lock);
        keys.push_back({key, down ? 1 : 0, modifiers, keyClass});
        threads.push_back(pthread_self());
    }
    void Draw(const Rectangle& r) override {
        ZWindow::Draw(r);
        std::lock_guard<std::mutex> guard(lock);
        ++paints;
        threads.push_back(pthread_self());
    }
    int ParseEvent(drem::gui::ZEvent* e) override {
        std::lock_guard<std::mutex> guard(lock);
        parsed.push_back(e->kind);
        threads.push_back(pthread_self());
        return 1;
    }

    std::vector<int> Indices() {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<int> out;
        for (const Report& r : reports) out.push_back(r.index);
        return out;
    }
    std::vector<Report> Reports() {
        std::lock_guard<std::mutex> guard(lock);
        return reports;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(lock);
        reports.clear();
        moves.clear();
        keys.clear();
        parsed.clear();
        threads.clear();
        paints = 0;
    }
    bool Flag(int index) {
        bool* s = MouseState();
        return s && s[index];
    }

    std::mutex lock;
    std::vector<Report> reports;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::vector<int>> keys;
    std::vector<int> parsed;
    std::vector<pthread_t> threads;
    int paints = 0;
};

// The GUI thread's id, asked on it.
inline pthread_t GuiThreadId() {
    pthread_t id{};
    OnGui([&] { id = pthread_self(); });
    return id;
}

// The root coordinates of a control's window.
inline void RootOf(ZControl* c, int* x, int* y) {
    Window child = 0;
    XTranslateCoordinates(dps, c->GetWindow(), DefaultRootWindow(dps.load()), 0, 0, x, y, &child);
}

}  // namespace pumptest

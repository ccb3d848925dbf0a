#pragma once
// A control's idle timer: it holds the control's idle function and keeps the
// process-wide idle thread (the GUI thread of ZIdleRegistry `idledata`)
// running while idle functions are registered.

namespace drem::gui {
class ZControl;
}

namespace drem::threading {

class ZTimerIdle {
public:
    using Function = void (**)(void*);

    // Starts the idle thread with `periodMs` when it is not running.
    ZTimerIdle(gui::ZControl* control, int value, int periodMs, bool flag);
    // Removes this timer's entry; when the list is then empty, stops and
    // finishes the idle thread.
    ~ZTimerIdle();
    ZTimerIdle(const ZTimerIdle&) = delete;
    ZTimerIdle& operator=(const ZTimerIdle&) = delete;

    // Stores the pair and appends it to the registry unless it is listed.
    // Also (re)starts the idle thread when it does not run, so that a
    // function registered after another timer stopped the thread is called.
    // Answers whether the pair was appended.
    bool AddFunction(Function function, void* argument);
    // Removes the first registry entry equal to the stored pair (waiting for
    // a call of it in progress, unless on the idle thread); answers whether
    // one was found.
    bool RemoveFunction();

    // Stops the idle (GUI) thread and waits until it has finished; starts
    // are refused meanwhile (ZIdleRegistry::StopThread). Entries stay
    // registered; a new idle timer starts the thread again. The library's
    // teardown uses drem::threading::ShutDown(), which also joins the other
    // threads of ours.
    static void StopIdleThread();
    static bool IdleThreadRunning();

    gui::ZControl* Control() const { return control; }
    int Value() const { return value; }
    int Period() const { return period; }
    bool Flag() const { return flag; }
    Function GetFunction() const { return function; }
    void* Argument() const { return argument; }

private:
    gui::ZControl* control;
    int value;
    int period;
    bool flag;
    Function function = nullptr;
    void* argument = nullptr;
};

}  // namespace drem::threading

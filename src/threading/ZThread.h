#pragma once
// A thread with a coarse priority class, stopped by request rather than by
// cancellation.
//
// Why not pthread_cancel: a thread cancelled inside Xlib or while holding a
// lock leaves that lock taken for ever, and a detached thread that outlives
// its object reads freed memory. So a ZThread is stopped like this:
//   1. the stop is requested (an atomic flag of the current run),
//   2. a body sleeping in SleepFor()/ThisThreadSleepFor() is woken at once,
//   3. the caller waits until the body has returned (join).
// When the caller is the body's own thread, step 3 is skipped: the run is
// marked to stop and its thread retired, and the body is expected to return
// soon. Retired threads are joined by JoinRetired() (at shutdown), and those
// that have ended by the next Start() of any ZThread. The
// run's state lives in a block shared with the running thread, so the body
// may even delete its own ZThread object and then return safely.
//
// Contract of a body:
//   - check ZThread::ThisThreadStopRequested() (or StopRequested()) at its
//     loop head and return when it is set;
//   - sleep with ZThread::ThisThreadSleepFor(ms) (or SleepFor(ms)), which
//     answers false as soon as a stop is requested; plain Sleep() is not
//     woken by a stop;
//   - must not wait, while a stop may be requested, for a lock that the
//     stopping thread holds during Cancel() (that would deadlock the join).
//
// Example (a one-second tick that stops at once on Cancel):
//   static void* Tick(void* arg) {
//       while (ZThread::ThisThreadSleepFor(1000)) DoOneSecond(arg);
//       return nullptr;
//   }

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace drem::threading {

class ZThread {
public:
    using Routine = void* (*)(void*);

    // Priority classes: below 2 lowest, 2 middle, 3 or 4 highest, 5 or more lowest.
    explicit ZThread(int priority = 0);
    // Stops the run and, unless called on the body's own thread, waits until
    // the body has returned.
    ~ZThread();
    ZThread(const ZThread&) = delete;
    ZThread& operator=(const ZThread&) = delete;

    // Stops any previous run (as Cancel) and starts `routine(argument)` on a
    // new joinable thread. A null routine or argument creates nothing.
    // Answers 0 when a thread was created, otherwise an error number (EINVAL
    // for null input; ECANCELED when called by a body whose run another
    // thread is stopping at that moment).
    int Start(Routine routine, void* argument);

    // Requests the stop, wakes the body and, unless called on the body's own
    // thread, waits until it has returned. Does nothing when not started.
    // After it returns on another thread the body no longer runs.
    void Cancel();

    // Asks the current run to stop and wakes it, without waiting. A later
    // Cancel(), Start() or the destructor (on another thread) still waits for
    // the body; use it where the caller may be the body itself but the
    // thread should be finished by someone else afterwards.
    void RequestStop();
    // Whether the caller is the body of a run of this object.
    bool OnOwnThread() const;

    // Plain sleep of the calling thread; not interruptible.
    static void Sleep(int ms);

    // Sets the waiting flag and sleeps in steps of `ms` until another thread
    // calls Resume(); also returns when a stop of the calling body's run is
    // requested.
    void Wait(int ms);
    void Resume();
    bool Waiting() const { return waiting.load(); }

    // Interruptible sleep for the body of this thread: sleeps up to `ms` and
    // answers false at once (without sleeping) when a stop has been requested,
    // or as soon as one is requested during the sleep; true after a full sleep.
    // Called on the body's thread it follows that body's run (even after
    // Start() has moved this object on to a new run); on any other thread it
    // follows the current run, and with no run it is a plain sleep (true).
    bool SleepFor(int ms) const;
    // Whether a stop of the run (chosen as for SleepFor) has been requested;
    // false when there is no run.
    bool StopRequested() const;

    // The same for the run executing on the calling thread, usable without
    // the ZThread object (which the body may have deleted). Off any ZThread
    // body, ThisThreadSleepFor is a plain sleep and answers true, and
    // ThisThreadStopRequested answers false.
    static bool ThisThreadSleepFor(int ms);
    static bool ThisThreadStopRequested();

    // A thread was created and not stopped since.
    bool Started() const;
    // The body of the current run has not returned yet.
    bool Running() const;
    int Priority() const { return priority; }

    // Joins every thread whose body stopped its own run (except the
    // caller's own): waits until their bodies have returned.
    static void JoinRetired();
    // How many of those are not joined yet.
    static std::size_t RetiredCount();

    // The scheduling priority chosen for a priority class within [min, max].
    static int PriorityFor(int priorityClass, int min, int max);

    struct Run;  // shared between the object and its running thread

private:
    enum class Self { No, Stopped, Taken };
    Self StopIfSelf();
    void JoinRun();
    int Create();
    Run* ChosenRun(std::shared_ptr<Run>& keep) const;

    Routine routine = nullptr;
    void* argument = nullptr;
    std::atomic<bool> waiting{false};
    const int priority;
    bool started = false;
    pthread_t thread{};

    const unsigned long long serial;  // tells this object's runs apart from others'
    std::mutex lifecycle;             // serialises Start/Cancel/destructor (held while joining)
    mutable std::mutex control;       // guards run, started, thread; never held while waiting
    std::shared_ptr<Run> run;
};

}  // namespace drem::threading

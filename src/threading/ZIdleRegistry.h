#pragma once
// The process-wide list of idle functions and the idle thread that calls
// them every period.
//
// The list is changed from the host's threads while the idle thread walks
// it, so it is guarded by a lock; the idle thread copies one entry at a time
// and calls it without the lock, so an idle function may add or remove
// entries (its own included) and may start or stop the idle thread.
//
// Removing an entry from any thread but the idle thread waits until a call
// of that entry already in progress on another thread has returned (a
// function may remove itself): after Remove() the
// function is not running and will not be called again, so its argument may
// be freed. Therefore do not hold, while removing an entry or stopping the
// thread, a lock that an idle function takes.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "threading/ZIdleData.h"

namespace drem::threading {

class ZThread;

class ZIdleRegistry {
public:
    using Function = void (**)(void*);

    ZIdleRegistry() = default;
    // Stops and finishes the idle thread.
    ~ZIdleRegistry();
    ZIdleRegistry(const ZIdleRegistry&) = delete;
    ZIdleRegistry& operator=(const ZIdleRegistry&) = delete;

    // Appends {argument, function} unless the same pair is listed; answers
    // whether it was appended.
    bool Add(Function function, void* argument);
    // Removes the first equal entry, keeping the order of the rest; answers
    // whether one was found. Waits for a running call of it (see above).
    bool Remove(Function function, void* argument);
    std::size_t Size() const;
    std::vector<ZIdleData> Entries() const;

    // One pass on the calling thread: calls every entry from first to last
    // (re-reading the list after each call), skipping null functions. On the
    // idle thread the pass ends early when the thread is being stopped.
    void CallAll();

    // Starts the idle thread with the given period unless it runs; answers
    // whether it was started now.
    bool StartThread(int periodMs);
    // Stops the idle thread and waits until it has finished (from the idle
    // thread itself: lets it end after the current call returns).
    void StopThread();
    // The same, only when no entry is listed (checked together with the stop).
    void StopThreadIfEmpty();
    // The idle-timer-running flag.
    bool ThreadRunning() const;
    int Period() const;
    // Whether the caller is an idle thread.
    static bool OnIdleThread();

private:
    static void* IdleLoop(void* registry);
    void Stop(bool onlyWhenEmpty);

    mutable std::mutex lock;               // guards every field below
    std::condition_variable callFinished;  // a call in progress returned
    std::vector<ZIdleData> entries;
    struct Call {
        ZIdleData entry;
        const void* caller;  // identifies the calling thread
    };
    std::vector<Call> calling;  // calls in progress
    ZThread* thread = nullptr;
    bool running = false;
    int period = 0;
    std::mutex lifecycle;  // held by a stopper while it waits for the thread
};

// The registry of this process.
extern ZIdleRegistry idledata;

}  // namespace drem::threading

#pragma once
// The process-wide list of idle functions. They are called by the toolkit's
// GUI thread (ZGuiThread, owned by the registry) once every idle period.
//
// The list is changed from the host's threads while the GUI thread walks
// it, so it is guarded by a lock; the GUI thread copies one entry at a time
// and calls it without the lock, so an idle function may add or remove
// entries (its own included) and may start or stop the thread. An entry is
// never called again while a call of it is running on the same thread (a
// modal loop inside an idle function runs nested passes).
//
// Removing an entry from any thread but the GUI thread waits until a call
// of that entry already in progress on another thread has returned (a
// function may remove itself): after Remove() the
// function is not running and will not be called again, so its argument may
// be freed. Therefore do not hold, while removing an entry or stopping the
// thread, a lock that an idle function takes (the toolkit lock excepted:
// idle functions run under it, so none is in progress while it is held).

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "threading/ZGuiThread.h"
#include "threading/ZIdleData.h"

namespace drem::threading {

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

    // Takes the idle functions' hold on the GUI thread (starting it when it
    // does not run) and sets the idle period, unless the hold is taken;
    // answers whether it was taken now. Refused during a shutdown.
    bool StartThread(int periodMs);
    // Shuts the GUI thread down (ZGuiThread::ShutDown): stops it whatever
    // holds it and waits until it has finished (from the GUI thread itself:
    // lets it end after the current pass). Entries stay listed; starts are
    // refused until it returns.
    void StopThread();
    // Drops the idle hold, only when no entry is listed (checked together
    // with the drop); the thread stops when nothing else holds it.
    void StopThreadIfEmpty();
    // Whether the GUI thread runs (and is not ending).
    bool ThreadRunning() const;
    int Period() const;
    void SetPeriod(int periodMs);
    // Whether the caller is a GUI (idle) thread.
    static bool OnIdleThread();

    ZGuiThread& GuiThread() { return gui; }

private:
    static bool Listed(void* registry);

    mutable std::mutex lock;               // guards every field below but `gui`
    std::condition_variable callFinished;  // a call in progress returned
    std::vector<ZIdleData> entries;
    struct Call {
        ZIdleData entry;
        const void* caller;  // identifies the calling thread
    };
    std::vector<Call> calling;  // calls in progress
    int period = 0;
    // Last: built after the list and gone before it.
    ZGuiThread gui{*this};
};

// The registry of this process.
extern ZIdleRegistry idledata;

}  // namespace drem::threading

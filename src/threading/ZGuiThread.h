#pragma once
// The toolkit's GUI thread: the one thread that reads our X connection,
// carries out what other threads ask of the GUI, and calls the idle
// functions. It knows nothing of X: the GUI layer registers descriptors and
// posts requests.
//
// One pass of the thread:
//   1. poll() over the wake descriptor and every registered descriptor, with
//      the time left until the next idle call as timeout;
//   2. take the toolkit lock;
//   3. run every posted request, in posting order;
//   4. call the callback of each registered descriptor that is readable (or
//      reports an error or hang-up), and of those registered for every pass;
//   5. when the idle period has passed since the last idle call, call the
//      idle functions (ZIdleRegistry::CallAll) once; wake-ups between do not
//      make them run more often;
//   6. release the toolkit lock.
//
// Using it (the process-wide instance is ZGuiThread::Instance()):
//   gui.Retain();                                  // a window exists: the thread runs
//   gui.AddDescriptor(ConnectionNumber(dps), DrainX, nullptr, true);  // drains XPending
//   gui.Post(ShowPopup, popup);                    // from the countdown thread
//   { std::lock_guard<ZGuiThread::Lock> hold(gui.ToolkitLock()); ... }  // editor open/close
//   gui.RemoveDescriptor(fd); gui.Release();       // the last window went: stopped and joined
//
// Rules:
//   - Nobody waits for another thread while holding the toolkit lock. Code
//     holding it may post, add and remove descriptors and retain; a Release
//     that drops the count to 0 under the lock does not join the thread (it
//     ends after its pass and is joined by the next stop or ShutDown()).
//   - Post() never waits for the GUI thread (it allocates one small node:
//     not for the audio thread).
//   - Callbacks, requests and idle functions run with the toolkit lock held
//     and may post, retain, release, add and remove descriptors, and run
//     nested passes with RunOnePass() (a modal loop).
//
// Lifetime: a keep-alive count (Retain/Release, plus one hold while idle
// functions are wanted, see ZIdleRegistry::StartThread) keeps the thread
// running exactly while it is above 0. The thread starts with the first
// hold and is stopped and joined when the count drops to 0. ShutDown() stops
// and joins it whatever the count, and refuses every start while it runs;
// afterwards the thread may start again.

#include <poll.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace drem::threading {

class ZIdleRegistry;

class ZGuiThread {
public:
    using Function = void (*)(void* argument);

    // The toolkit lock: recursive (a modal loop runs passes inside a pass),
    // and it knows whether the calling thread holds it.
    class Lock {
    public:
        void lock();
        void unlock();
        bool try_lock();
        bool HeldByCaller() const;

    private:
        std::recursive_mutex mutex;
        std::atomic<std::thread::id> owner{};
        int depth = 0;  // only changed by the owner
    };

    // The thread of the process: the one of the process-wide idle registry.
    static ZGuiThread& Instance();

    // The passes call `idle`'s functions; `idle` outlives this object.
    explicit ZGuiThread(ZIdleRegistry& idle);
    // As ShutDown().
    ~ZGuiThread();
    ZGuiThread(const ZGuiThread&) = delete;
    ZGuiThread& operator=(const ZGuiThread&) = delete;

    // Registers `callback(argument)` for when `fd` is readable (also called
    // on an error or hang-up: remove the descriptor once it is dead, or the
    // thread keeps being woken). With `eachPass` the callback runs on every
    // pass, readable or not: Xlib may already have read events into its own
    // queue (during any call that waits for a reply, on any thread), and
    // those never make the descriptor readable again; the X connection's
    // callback drains with XPending on every pass. Answers false for a
    // negative fd, a null callback or an fd already registered. Takes
    // effect from the next poll.
    bool AddDescriptor(int fd, Function callback, void* argument, bool eachPass = false);
    // Unregisters `fd`; takes the toolkit lock, so after it returns the
    // callback is not running (unless the caller is that callback) and is
    // not called again. Answers whether it was registered.
    bool RemoveDescriptor(int fd);

    // Queues `function(argument)` for the GUI thread's next pass and wakes
    // the thread at once. Never waits for the GUI thread. Requests run in
    // the order of their posting; one posted while the thread is stopped runs
    // when it next starts; ShutDown() drops requests still queued. Answers
    // false (nothing queued) for a null function or during ShutDown().
    // `discard(argument)`, when given, is called instead of `function` for a
    // request that ShutDown() drops, so that what the argument owns is freed.
    bool Post(Function function, void* argument, Function discard = nullptr);
    // Wakes the thread for an early pass without a request.
    void Wake();

    // Adds one hold; starts the thread when it does not run. Answers false,
    // adding nothing, during ShutDown() (also on the GUI thread after it was
    // shut down from itself) or when no thread can be created.
    bool Retain();
    // Drops one hold; at 0 the thread is stopped and, unless called on the
    // GUI thread or with the toolkit lock held, joined before this returns.
    void Release();
    int RetainCount() const;

    // The idle functions' hold (ZIdleRegistry uses these).
    bool TakeIdleHold();
    // Drops the idle hold when `stillWanted(argument)` answers false (asked
    // together with the drop; null: always drop); stops as Release().
    void DropIdleHold(bool (*stillWanted)(void*) = nullptr, void* argument = nullptr);

    // Stops the thread whatever the count (dropping every hold and every
    // queued request) and joins it and every thread it left ending. Starts
    // are refused until it returns. On the GUI thread itself it only makes
    // the thread end after the current pass (joined by the next stop or
    // ShutDown on another thread).
    void ShutDown();

    // The toolkit lock: held by the GUI thread for each pass, taken by the
    // host thread for editor open and close.
    Lock& ToolkitLock() { return toolkit; }

    // One pass inline, for a modal loop: only callable on the GUI thread
    // (elsewhere answers false and does nothing). Waits at most `timeoutMs`
    // (negative: until the next idle call) for a descriptor or a wake-up.
    bool RunOnePass(int timeoutMs);

    // The thread runs and is not ending.
    bool Running() const;
    // Whether the caller is a GUI thread of this object.
    bool OnThread() const;
    // Whether the caller is the GUI thread of any object.
    static bool OnAnyGuiThread();

    // The name the thread carries (pthread_setname_np), for debuggers.
    static constexpr const char* kThreadName = "vornix-gui";
    // The idle period used when the registry gives none.
    static constexpr int kDefaultPeriodMs = 22;

    struct Runner;  // one started thread

private:
    struct Descriptor {
        int fd;
        Function callback;
        void* argument;
        bool eachPass;
    };
    struct Request {
        Function function;
        void* argument;
        Function discard;
        Request* next;
    };

    static void* Loop(void* runner);
    static void WakeRunner(Runner* runner);
    void Pass(Runner& runner, int timeoutMs);
    void RunRequests();
    void DropRequests();
    void CallDescriptor(int fd, bool readable);
    int PeriodMs() const;

    // With `state` held: makes sure a thread runs (starting one when
    // needed); false when none could be started.
    bool StartLocked();
    // With `state` held: stops the thread when nothing holds it; moves the
    // runners that the caller may join into `join`.
    void StopIfUnusedLocked(std::vector<Runner*>& join);
    bool MayJoin() const;
    static void JoinAll(std::vector<Runner*>& join);

    ZIdleRegistry& idle;
    int wakeFd = -1;

    mutable std::mutex state;  // guards the fields below; never held while waiting
    int retains = 0;
    bool idleHold = false;
    std::atomic<int> shuttingDown{0};  // changed under `state`; Post reads it without
    Runner* current = nullptr;       // the running (or ending) thread
    std::vector<Runner*> ending;     // told to end, not joined yet

    std::mutex descriptorsLock;  // guards `descriptors`
    std::vector<Descriptor> descriptors;

    std::atomic<Request*> requests{nullptr};  // newest first
    Lock toolkit;
};

}  // namespace drem::threading

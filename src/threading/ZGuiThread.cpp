#include "threading/ZGuiThread.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "threading/ZIdleRegistry.h"
#include "threading/ZThread.h"

namespace drem::threading {

// One started thread. Its own wake descriptor lets a stopper reach exactly
// this thread: while a new thread already runs, the ending one may still be
// in its last poll, and the shared wake descriptor is drained by whichever
// thread reads it first.
struct ZGuiThread::Runner {
    explicit Runner(ZGuiThread* owner_) : owner(owner_), stopFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Runner() {
        if (stopFd >= 0) close(stopFd);
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    ZGuiThread* const owner;
    const int stopFd;
    ZThread thread{2};
    // Guarded by the owner's `state`.
    bool quit = false;    // end after the current pass
    bool forced = false;  // ended by ShutDown: refuses holds, never revived
    bool exited = false;  // left its loop: can no longer be revived
    // Only its own thread touches it.
    std::chrono::steady_clock::time_point nextIdle{};
};

namespace {

thread_local ZGuiThread::Runner* currentRunner = nullptr;

void Signal(int fd) {
    if (fd < 0) return;
    const std::uint64_t one = 1;
    // A full counter (never in practice) still reads as readable: no retry.
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Drain(int fd) {
    std::uint64_t value = 0;
    while (read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

}  // namespace

// ---- the toolkit lock ----

void ZGuiThread::Lock::lock() {
    mutex.lock();
    if (depth++ == 0) owner.store(std::this_thread::get_id());
}

bool ZGuiThread::Lock::try_lock() {
    if (!mutex.try_lock()) return false;
    if (depth++ == 0) owner.store(std::this_thread::get_id());
    return true;
}

void ZGuiThread::Lock::unlock() {
    if (--depth == 0) owner.store(std::thread::id());
    mutex.unlock();
}

bool ZGuiThread::Lock::HeldByCaller() const { return owner.load() == std::this_thread::get_id(); }

// ---- life ----

ZGuiThread& ZGuiThread::Instance() { return idledata.GuiThread(); }

ZGuiThread::ZGuiThread(ZIdleRegistry& idle_) : idle(idle_), wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ZGuiThread::~ZGuiThread() {
    ShutDown();
    DropRequests();
    if (wakeFd >= 0) close(wakeFd);
}

bool ZGuiThread::OnThread() const { return currentRunner && currentRunner->owner == this; }

bool ZGuiThread::OnAnyGuiThread() { return currentRunner != nullptr; }

bool ZGuiThread::MayJoin() const { return !OnThread() && !toolkit.HeldByCaller(); }

bool ZGuiThread::Running() const {
    std::lock_guard<std::mutex> guard(state);
    return current && !current->quit;
}

int ZGuiThread::RetainCount() const {
    std::lock_guard<std::mutex> guard(state);
    return retains;
}

bool ZGuiThread::Retain() {
    std::lock_guard<std::mutex> guard(state);
    if (shuttingDown > 0 || (OnThread() && currentRunner->forced)) return false;
    ++retains;
    if (StartLocked()) return true;
    --retains;
    return false;
}

void ZGuiThread::Release() {
    std::vector<Runner*> join;
    {
        std::lock_guard<std::mutex> guard(state);
        if (retains > 0) --retains;
        StopIfUnusedLocked(join);
    }
    JoinAll(join);
}

bool ZGuiThread::TakeIdleHold() {
    std::lock_guard<std::mutex> guard(state);
    if (shuttingDown > 0 || (OnThread() && currentRunner->forced) || idleHold) return false;
    idleHold = true;
    if (StartLocked()) return true;
    idleHold = false;
    return false;
}

void ZGuiThread::DropIdleHold(bool (*stillWanted)(void*), void* argument) {
    std::vector<Runner*> join;
    {
        std::lock_guard<std::mutex> guard(state);
        if (stillWanted && stillWanted(argument)) return;
        idleHold = false;
        StopIfUnusedLocked(join);
    }
    JoinAll(join);
}

bool ZGuiThread::StartLocked() {
    if (current && !current->quit) return true;
    if (current && !current->exited && !current->forced) {
        // Told to end when the count reached 0 but still in its loop: it
        // simply carries on.
        current->quit = false;
        return true;
    }
    if (current) {
        ending.push_back(current);
        current = nullptr;
    }
    auto* fresh = new (std::nothrow) Runner(this);
    if (!fresh) return false;
    // The new thread first waits for `state`, which the caller holds.
    if (fresh->thread.Start(Loop, fresh) != 0) {
        delete fresh;
        return false;
    }
    current = fresh;
    return true;
}

void ZGuiThread::StopIfUnusedLocked(std::vector<Runner*>& join) {
    if (retains > 0 || idleHold) return;
    if (current) {
        current->quit = true;
        WakeRunner(current);
    }
    if (!MayJoin()) return;  // it ends after its pass; the next stop joins it
    if (current) join.push_back(current);
    current = nullptr;
    join.insert(join.end(), ending.begin(), ending.end());
    ending.clear();
}

void ZGuiThread::WakeRunner(Runner* runner) { Signal(runner->stopFd); }

void ZGuiThread::JoinAll(std::vector<Runner*>& join) {
    for (Runner* runner : join) {
        runner->thread.Cancel();  // waits until the loop has returned
        delete runner;
    }
    join.clear();
}

void ZGuiThread::ShutDown() {
    std::vector<Runner*> join;
    {
        std::lock_guard<std::mutex> guard(state);
        retains = 0;
        idleHold = false;
        if (current) {
            current->quit = true;
            current->forced = true;
            WakeRunner(current);
        }
        for (Runner* runner : ending) runner->forced = true;
        if (!MayJoin()) return;
        ++shuttingDown;
        if (current) join.push_back(current);
        current = nullptr;
        join.insert(join.end(), ending.begin(), ending.end());
        ending.clear();
    }
    JoinAll(join);
    DropRequests();
    std::lock_guard<std::mutex> guard(state);
    --shuttingDown;
}

// ---- descriptors and requests ----

bool ZGuiThread::AddDescriptor(int fd, Function callback, void* argument, bool eachPass) {
    if (fd < 0 || !callback) return false;
    {
        std::lock_guard<std::mutex> guard(descriptorsLock);
        for (const Descriptor& known : descriptors) {
            if (known.fd == fd) return false;
        }
        descriptors.push_back({fd, callback, argument, eachPass});
    }
    Wake();  // the thread may be polling without it
    return true;
}

bool ZGuiThread::RemoveDescriptor(int fd) {
    std::lock_guard<Lock> hold(toolkit);
    std::lock_guard<std::mutex> guard(descriptorsLock);
    for (auto it = descriptors.begin(); it != descriptors.end(); ++it) {
        if (it->fd == fd) {
            descriptors.erase(it);
            return true;
        }
    }
    return false;
}

void ZGuiThread::CallDescriptor(int fd, bool readable) {
    Function callback = nullptr;
    void* argument = nullptr;
    {
        // Looked up again: a callback or request of this pass may have
        // removed it.
        std::lock_guard<std::mutex> guard(descriptorsLock);
        for (const Descriptor& known : descriptors) {
            if (known.fd == fd && (readable || known.eachPass)) {
                callback = known.callback;
                argument = known.argument;
            }
        }
    }
    if (callback) callback(argument);
}

bool ZGuiThread::Post(Function function, void* argument, Function discard) {
    if (!function || shuttingDown.load() > 0) return false;
    auto* request = new (std::nothrow) Request{function, argument, discard, nullptr};
    if (!request) return false;
    request->next = requests.load(std::memory_order_relaxed);
    while (!requests.compare_exchange_weak(request->next, request, std::memory_order_release,
                                           std::memory_order_relaxed)) {
    }
    Wake();
    return true;
}

void ZGuiThread::Wake() { Signal(wakeFd); }

void ZGuiThread::RunRequests() {
    Request* newestFirst = requests.exchange(nullptr, std::memory_order_acquire);
    Request* oldestFirst = nullptr;
    while (newestFirst) {
        Request* next = newestFirst->next;
        newestFirst->next = oldestFirst;
        oldestFirst = newestFirst;
        newestFirst = next;
    }
    while (oldestFirst) {
        Request* request = oldestFirst;
        oldestFirst = request->next;
        request->function(request->argument);
        delete request;
    }
}

void ZGuiThread::DropRequests() {
    Request* list = requests.exchange(nullptr, std::memory_order_acquire);
    while (list) {
        Request* next = list->next;
        if (list->discard) list->discard(list->argument);
        delete list;
        list = next;
    }
}

// ---- passes ----

int ZGuiThread::PeriodMs() const {
    const int period = idle.Period();
    return period > 0 ? period : kDefaultPeriodMs;
}

bool ZGuiThread::RunOnePass(int timeoutMs) {
    if (!OnThread()) return false;
    Pass(*currentRunner, timeoutMs);
    return true;
}

void ZGuiThread::Pass(Runner& runner, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const long long untilIdle =
        std::chrono::ceil<std::chrono::milliseconds>(runner.nextIdle - Clock::now()).count();
    long long wait = untilIdle < 0 ? 0 : untilIdle;
    if (timeoutMs >= 0 && timeoutMs < wait) wait = timeoutMs;

    // Slot 0 the shared wake descriptor, slot 1 this thread's stop
    // descriptor, then the registered ones.
    constexpr std::size_t kFirstRegistered = 2;
    std::vector<pollfd> fds;
    fds.push_back({wakeFd, POLLIN, 0});
    fds.push_back({runner.stopFd, POLLIN, 0});
    {
        std::lock_guard<std::mutex> guard(descriptorsLock);
        for (const Descriptor& known : descriptors) fds.push_back({known.fd, POLLIN, 0});
    }
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(wait));

    std::lock_guard<Lock> hold(toolkit);
    if (ready > 0 && (fds[0].revents & POLLIN)) Drain(wakeFd);
    if (ready > 0 && (fds[1].revents & POLLIN)) Drain(runner.stopFd);
    RunRequests();
    for (std::size_t i = kFirstRegistered; i < fds.size(); ++i) {
        const bool readable = ready > 0 && (fds[i].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL));
        CallDescriptor(fds[i].fd, readable);
    }
    const auto now = Clock::now();
    if (now >= runner.nextIdle) {
        // Scheduled before the calls: a modal loop inside an idle function
        // runs nested passes, which must not call the idle functions again
        // before the period is over.
        runner.nextIdle = now + std::chrono::milliseconds(PeriodMs());
        idle.CallAll();
    }
}

void* ZGuiThread::Loop(void* parameter) {
    auto* runner = static_cast<Runner*>(parameter);
    ZGuiThread* self = runner->owner;
    currentRunner = runner;
    pthread_setname_np(pthread_self(), kThreadName);
    runner->nextIdle = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(self->state);
            if (runner->quit || ZThread::ThisThreadStopRequested()) {
                runner->quit = true;
                runner->exited = true;
                break;
            }
        }
        try {
            self->Pass(*runner, -1);
        } catch (...) {
            // Nothing of ours throws; a pass must never end the host.
        }
    }
    currentRunner = nullptr;
    return nullptr;
}

}  // namespace drem::threading

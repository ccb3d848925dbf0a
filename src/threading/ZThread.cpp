#include "threading/ZThread.h"

#include <sched.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <vector>

namespace drem::threading {

// One run of a body. The object and the running thread each hold a
// reference, so whichever lets go last frees it: the body may outlive (and
// even delete) its ZThread.
struct ZThread::Run {
    Run(unsigned long long owner_, Routine routine_, void* argument_)
        : owner(owner_), routine(routine_), argument(argument_) {}

    void RequestStop() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            stop.store(true);
        }
        wake.notify_all();
    }

    bool SleepFor(int ms) {
        std::unique_lock<std::mutex> lock(mutex);
        if (ms <= 0) return !stop.load();
        return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop.load(); });
    }

    const unsigned long long owner;
    const Routine routine;
    void* const argument;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    bool detached = false;  // retired by its own body; only its own thread touches it
    std::mutex mutex;
    std::condition_variable wake;
};

namespace {

std::atomic<unsigned long long> nextSerial{1};

// Threads whose body stopped its own run: nobody was waiting for them then,
// so they are joined later (see ZThread::JoinRetired).
struct Retired {
    pthread_t thread;
    std::shared_ptr<ZThread::Run> run;
};
std::mutex retiredLock;
// Made on first use and never destroyed: the teardown at process exit may
// still join through it after this file's statics are gone.
std::vector<Retired>& RetiredList() {
    static auto* list = new std::vector<Retired>;
    return *list;
}

// Takes the retired threads to join: every one but the caller's own, or
// only those whose body has already returned (joining them waits for no
// more than the thread's exit).
std::vector<Retired> TakeRetired(bool onlyFinished) {
    std::vector<Retired> taken;
    std::lock_guard<std::mutex> guard(retiredLock);
    std::vector<Retired>& retired = RetiredList();
    for (auto it = retired.begin(); it != retired.end();) {
        const bool own = pthread_equal(it->thread, pthread_self());
        if (!own && (!onlyFinished || it->run->finished.load())) {
            taken.push_back(std::move(*it));
            it = retired.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void Join(std::vector<Retired>& taken) {
    for (Retired& one : taken) pthread_join(one.thread, nullptr);
}

// The run whose body executes on this thread, if any.
thread_local ZThread::Run* currentRun = nullptr;

void* Trampoline(void* parameter) {
    auto* handed = static_cast<std::shared_ptr<ZThread::Run>*>(parameter);
    std::shared_ptr<ZThread::Run> run = std::move(*handed);
    delete handed;
    currentRun = run.get();
    run->routine(run->argument);
    run->finished.store(true);
    currentRun = nullptr;
    return nullptr;
}

}  // namespace

ZThread::ZThread(int priority_) : priority(priority_), serial(nextSerial.fetch_add(1)) {}

// On the body's own thread the steps after StopIfSelf() cannot wait for this
// body: every thread that waits for it has taken its run (Taken). They still
// wait for a Start() returning on another thread, which holds `lifecycle`,
// and they stop a run that another thread started meanwhile.
ZThread::~ZThread() {
    if (StopIfSelf() == Self::Taken) return;
    std::lock_guard<std::mutex> life(lifecycle);
    JoinRun();
}

int ZThread::PriorityFor(int priorityClass, int min, int max) {
    switch (priorityClass) {
        case 2:
            return min + (max - min) / 2;
        case 3:
        case 4:
            return max;
        default:
            return min;
    }
}

// On the body's own thread: marks its run to stop and hands the thread to
// the retired list instead of waiting for itself. Taken means another thread
// has taken the run and is waiting for this body to return.
ZThread::Self ZThread::StopIfSelf() {
    Run* own = currentRun;
    if (!own || own->owner != serial) return Self::No;
    own->RequestStop();
    std::lock_guard<std::mutex> guard(control);
    if (run.get() == own) {
        {
            std::lock_guard<std::mutex> retiring(retiredLock);
            RetiredList().push_back({pthread_self(), run});
        }
        own->detached = true;
        run.reset();
        started = false;
        return Self::Stopped;
    }
    return own->detached ? Self::Stopped : Self::Taken;
}

// Called with `lifecycle` held; never finds the calling body's own run.
void ZThread::JoinRun() {
    std::shared_ptr<Run> stopping;
    pthread_t joinable{};
    {
        std::lock_guard<std::mutex> guard(control);
        stopping = std::move(run);
        run.reset();
        joinable = thread;
        started = false;
    }
    if (!stopping) return;
    stopping->RequestStop();
    pthread_join(joinable, nullptr);
}

void ZThread::Cancel() {
    if (StopIfSelf() == Self::Taken) return;
    std::lock_guard<std::mutex> life(lifecycle);
    JoinRun();
}

int ZThread::Start(Routine routine_, void* argument_) {
    if (StopIfSelf() == Self::Taken) return ECANCELED;  // being stopped by another thread
    std::lock_guard<std::mutex> life(lifecycle);
    JoinRun();
    routine = routine_;
    argument = argument_;
    if (!routine || !argument) return EINVAL;
    return Create();
}

void ZThread::JoinRetired() {
    std::vector<Retired> taken = TakeRetired(false);
    Join(taken);
}

std::size_t ZThread::RetiredCount() {
    std::lock_guard<std::mutex> guard(retiredLock);
    return RetiredList().size();
}

int ZThread::Create() {
    {
        // Keeps the list short: threads that retired and have ended.
        std::vector<Retired> ended = TakeRetired(true);
        Join(ended);
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return EAGAIN;
    int policy = 0;
    int result = pthread_attr_getschedpolicy(&attributes, &policy);
    const int min = result == 0 ? sched_get_priority_min(policy) : -1;
    const int max = result == 0 ? sched_get_priority_max(policy) : -1;
    if (result != 0 || min < 0 || max < 0) {
        pthread_attr_destroy(&attributes);
        return result ? result : EINVAL;
    }
    sched_param parameter{};
    parameter.sched_priority = PriorityFor(priority, min, max);
    pthread_attr_setschedpolicy(&attributes, SCHED_OTHER);
    result = pthread_attr_setschedparam(&attributes, &parameter);
    if (result != 0) {
        pthread_attr_destroy(&attributes);
        return result;
    }
    // Joinable: stopping waits for the body to return.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);

    // Cleared before the body exists: a body may start waiting at once.
    waiting.store(false);
    auto fresh = std::make_shared<Run>(serial, routine, argument);
    auto* handed = new std::shared_ptr<Run>(fresh);
    {
        // Held across creation so that a body stopping itself at once finds its run.
        std::lock_guard<std::mutex> guard(control);
        result = pthread_create(&thread, &attributes, Trampoline, handed);
        if (result == 0) {
            run = std::move(fresh);
            started = true;
        }
    }
    pthread_attr_destroy(&attributes);
    if (result != 0) delete handed;
    return result;
}

void ZThread::RequestStop() {
    std::shared_ptr<Run> current;
    {
        std::lock_guard<std::mutex> guard(control);
        current = run;
    }
    if (current) current->RequestStop();
}

bool ZThread::OnOwnThread() const {
    const Run* own = currentRun;
    return own && own->owner == serial;
}

void ZThread::Sleep(int ms) {
    if (ms <= 0) return;
    timespec rest{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

ZThread::Run* ZThread::ChosenRun(std::shared_ptr<Run>& keep) const {
    Run* own = currentRun;
    if (own && own->owner == serial) return own;
    std::lock_guard<std::mutex> guard(control);
    keep = run;
    return keep.get();
}

bool ZThread::SleepFor(int ms) const {
    std::shared_ptr<Run> keep;
    Run* chosen = ChosenRun(keep);
    if (!chosen) {
        Sleep(ms);
        return true;
    }
    return chosen->SleepFor(ms);
}

bool ZThread::StopRequested() const {
    std::shared_ptr<Run> keep;
    const Run* chosen = ChosenRun(keep);
    return chosen && chosen->stop.load();
}

bool ZThread::ThisThreadSleepFor(int ms) {
    if (!currentRun) {
        Sleep(ms);
        return true;
    }
    return currentRun->SleepFor(ms);
}

bool ZThread::ThisThreadStopRequested() { return currentRun && currentRun->stop.load(); }

void ZThread::Wait(int ms) {
    waiting.store(true);
    while (waiting.load()) {
        if (!SleepFor(ms > 0 ? ms : 1)) break;
    }
}

void ZThread::Resume() { waiting.store(false); }

bool ZThread::Started() const {
    std::lock_guard<std::mutex> guard(control);
    return started;
}

bool ZThread::Running() const {
    std::lock_guard<std::mutex> guard(control);
    return run && !run->finished.load();
}

}  // namespace drem::threading

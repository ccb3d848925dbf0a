#include "threading/ZIdleRegistry.h"

#include <algorithm>

#include "threading/ZThread.h"

namespace drem::threading {

// Constructed before, and destroyed after, the library's load-time set-up.
ZIdleRegistry idledata __attribute__((init_priority(60000)));

namespace {
thread_local bool onIdleThread = false;
// Its address tells the calling threads apart.
thread_local char threadMark = 0;
}

ZIdleRegistry::~ZIdleRegistry() { StopThread(); }

bool ZIdleRegistry::Add(Function function, void* argument) {
    const ZIdleData entry{argument, function};
    std::lock_guard<std::mutex> guard(lock);
    if (std::find(entries.begin(), entries.end(), entry) != entries.end()) return false;
    entries.push_back(entry);
    return true;
}

bool ZIdleRegistry::Remove(Function function, void* argument) {
    const ZIdleData entry{argument, function};
    std::unique_lock<std::mutex> guard(lock);
    auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end()) return false;
    entries.erase(found);
    if (!onIdleThread) {
        callFinished.wait(guard, [&] {
            return std::none_of(calling.begin(), calling.end(), [&](const Call& call) {
                return call.entry == entry && call.caller != &threadMark;
            });
        });
    }
    return true;
}

std::size_t ZIdleRegistry::Size() const {
    std::lock_guard<std::mutex> guard(lock);
    return entries.size();
}

std::vector<ZIdleData> ZIdleRegistry::Entries() const {
    std::lock_guard<std::mutex> guard(lock);
    return entries;
}

void ZIdleRegistry::CallAll() {
    for (std::size_t i = 0;; ++i) {
        if (ZThread::ThisThreadStopRequested()) return;
        ZIdleData entry;
        void (*call)(void*) = nullptr;
        {
            // The function pointer is read while the entry is listed, so a
            // remover that has returned can never see it called afterwards.
            std::lock_guard<std::mutex> guard(lock);
            if (i >= entries.size()) return;
            entry = entries[i];
            if (!entry.function || !*entry.function) continue;
            call = *entry.function;
            calling.push_back({entry, &threadMark});
        }
        call(entry.argument);
        {
            std::lock_guard<std::mutex> guard(lock);
            calling.erase(std::find_if(calling.begin(), calling.end(), [&](const Call& call) {
                return call.entry == entry && call.caller == &threadMark;
            }));
        }
        callFinished.notify_all();
    }
}

void* ZIdleRegistry::IdleLoop(void* parameter) {
    auto* registry = static_cast<ZIdleRegistry*>(parameter);
    onIdleThread = true;
    while (!ZThread::ThisThreadStopRequested()) {
        registry->CallAll();
        const int periodMs = registry->Period();
        if (!ZThread::ThisThreadSleepFor(periodMs > 0 ? periodMs : 1)) break;
    }
    return nullptr;
}

bool ZIdleRegistry::StartThread(int periodMs) {
    std::lock_guard<std::mutex> guard(lock);
    if (running) return false;
    auto* fresh = new ZThread(2);
    period = periodMs;
    // The new thread first waits for `lock`, which is released below.
    if (fresh->Start(IdleLoop, this) != 0) {
        delete fresh;
        return false;
    }
    thread = fresh;
    running = true;
    return true;
}

void ZIdleRegistry::StopThread() { Stop(false); }

void ZIdleRegistry::StopThreadIfEmpty() { Stop(true); }

void ZIdleRegistry::Stop(bool onlyWhenEmpty) {
    // On the idle thread the stop only marks it (ZThread does not wait for
    // itself); taking `lifecycle` there could wait for a stopper that waits
    // for this very thread.
    std::unique_lock<std::mutex> life(lifecycle, std::defer_lock);
    if (!onIdleThread) life.lock();
    ZThread* stopping = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (onlyWhenEmpty && !entries.empty()) return;
        stopping = thread;
        thread = nullptr;
        running = false;
    }
    if (!stopping) return;
    stopping->Cancel();
    delete stopping;
}

bool ZIdleRegistry::ThreadRunning() const {
    std::lock_guard<std::mutex> guard(lock);
    return running;
}

int ZIdleRegistry::Period() const {
    std::lock_guard<std::mutex> guard(lock);
    return period;
}

bool ZIdleRegistry::OnIdleThread() { return onIdleThread; }

}  // namespace drem::threading

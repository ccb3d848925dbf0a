/*
 * Keeps the process's idle-function list under one mutex and runs passes over it. CallAll copies
 * one entry at a time under the lock, records the call in `calling` with the caller's thread mark,
 * calls it unlocked, then erases the record and notifies `callFinished`. Remove erases the entry
 * and, off a GUI thread, waits on that condition until no other thread's call of it is recorded.
 * Starting, stopping and the empty check go to the owned ZGuiThread.
 */
#include "threading/ZIdleRegistry.h"

#include <algorithm>

#include "threading/ZThread.h"

namespace drem::threading {

// Constructed before, and destroyed after, the library's load-time set-up.
ZIdleRegistry idledata __attribute__((init_priority(60000)));

namespace {
// Its address tells the calling threads apart.
thread_local char threadMark = 0;
}

// Shuts the GUI thread down first, so no pass still walks the list while it is destroyed.
ZIdleRegistry::~ZIdleRegistry() { gui.ShutDown(); }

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
    if (!OnIdleThread()) {
        // Records made by the removing thread itself are ignored, so a call that removes its own
        // entry does not wait for itself.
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
    // The index runs over the live list: with [A, B, C], if A removes itself at i=0, the next step
    // reads index 1, which is now C, so B is skipped in this pass.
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
            const bool reentered = std::any_of(calling.begin(), calling.end(), [&](const Call& running) {
                return running.entry == entry && running.caller == &threadMark;
            });
            // A nested pass on the same thread skips an entry whose call that thread is already
            // running.
            if (reentered) continue;
            calling.push_back({entry, &threadMark});
        }
        call(entry.argument);
        {
            std::lock_guard<std::mutex> guard(lock);
            // At most one record matches, because the re-entry check refuses a second call of the
            // same entry on one thread.
            calling.erase(std::find_if(calling.begin(), calling.end(), [&](const Call& call) {
                return call.entry == entry && call.caller == &threadMark;
            }));
        }
        callFinished.notify_all();
    }
}

bool ZIdleRegistry::StartThread(int periodMs) {
    if (!gui.TakeIdleHold()) return false;
    SetPeriod(periodMs);
    return true;
}

void ZIdleRegistry::StopThread() { gui.ShutDown(); }

// Passed with `this` to DropIdleHold; it takes the registry's non-recursive lock itself, so it
// must be called without that lock held.
bool ZIdleRegistry::Listed(void* registry) {
    auto* self = static_cast<ZIdleRegistry*>(registry);
    std::lock_guard<std::mutex> guard(self->lock);
    return !self->entries.empty();
}

void ZIdleRegistry::StopThreadIfEmpty() { gui.DropIdleHold(Listed, this); }

bool ZIdleRegistry::ThreadRunning() const { return gui.Running(); }

int ZIdleRegistry::Period() const {
    std::lock_guard<std::mutex> guard(lock);
    return period;
}

void ZIdleRegistry::SetPeriod(int periodMs) {
    std::lock_guard<std::mutex> guard(lock);
    period = periodMs;
}

bool ZIdleRegistry::OnIdleThread() { return ZGuiThread::OnAnyGuiThread(); }

}  // namespace drem::threading

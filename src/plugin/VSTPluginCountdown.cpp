#include "plugin/VSTPluginCountdown.h"

#include <cerrno>
#include <cmath>
#include <ctime>

#include "plugin/VSTPlugin.h"

using drem::threading::ZThread;

namespace {

constexpr int kFormatPopup = 0;
constexpr int kFormatNote = 1;
constexpr int kFormatControlChange = 2;
// Half a second between a note on and its note off.
constexpr int kNoteMs = 500;
// While the popup is up, the countdown looks twice a second whether it has
// been closed.
constexpr int kPopupPollMs = 500;
constexpr std::uint32_t kAllLiveFields = 7u;
// The live-field marks take the low bits of their word, the generation the rest.
constexpr int kMarkBits = 3;

timespec MonotonicTimespec(std::chrono::steady_clock::time_point at) {
    const auto since = at.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    timespec out{};
    out.tv_sec = static_cast<time_t>(seconds.count());
    out.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    return out;
}

// Waiting of the non-real-time callers for the worker.
void Pause() {
    timespec rest{0, 200000};
    nanosleep(&rest, nullptr);
}

// Signed distance of two request counters (they wrap).
bool Reached(std::uint32_t served, std::uint32_t wanted) {
    return static_cast<std::int32_t>(served - wanted) >= 0;
}

}  // namespace

VSTPluginCountdown::VSTPluginCountdown(VSTPlugin& plugin_) : plugin(plugin_) {
    // std::chrono::steady_clock is CLOCK_MONOTONIC, the clock of the timed waits.
    semaphoreReady = sem_init(&wake, 0, 0) == 0;
    if (semaphoreReady) workerStarted = worker.Start(WorkerBody, this) == 0;
}

VSTPluginCountdown::~VSTPluginCountdown() {
    Shutdown();
    if (semaphoreReady) sem_destroy(&wake);
}

void VSTPluginCountdown::Shutdown() {
    if (shutdown.exchange(true)) return;
    state.store((epochs.fetch_add(1) + 1) << 1);
    Wake();
    worker.Cancel();  // joins
    workerStarted = false;
}

void VSTPluginCountdown::Wake() {
    if (semaphoreReady) sem_post(&wake);
}

void VSTPluginCountdown::Start() { Request(true); }
void VSTPluginCountdown::Stop() { Request(false); }

void VSTPluginCountdown::Request(bool run) {
    popupShown = false;
    if (!workerStarted || shutdown.load()) {
        // Nobody to count, and nobody to race with: reload in place.
        state.store((epochs.fetch_add(1) + 1) << 1);
        for (int field = 0; field < 3; ++field)
            plugin.setParameter(VSTPlugin::kHours + field, plugin.getParameter(VSTPlugin::kStartHours + field));
        return;
    }
    // Readers see the set time from here on; the worker copies it in. The
    // marks carry the request's generation, so that the worker, finishing
    // an older reload, does not clear the marks of this one.
    reloadMarks.store(((markGenerations.fetch_add(1) + 1) << kMarkBits) | kAllLiveFields);
    const bool count = run && !SetTimeIsZero();
    // Counted before the state changes: a worker that sees the new state
    // also sees that there is a request to serve.
    requested.fetch_add(1);
    state.store(((epochs.fetch_add(1) + 1) << 1) | (count ? 1u : 0u));
    Wake();
}

void VSTPluginCountdown::Halt() {
    Stop();
    if (!workerStarted || worker.OnOwnThread()) return;
    const std::uint32_t wanted = requested.load();
    const std::uint32_t stopped = state.load();
    // Until the worker has served the stop and is parked; a start that
    // another thread makes meanwhile ends the wait (the worker is its now).
    while (!(Reached(served.load(), wanted) && parked.load()) && !shutdown.load() && state.load() == stopped) Pause();
}

void VSTPluginCountdown::WaitReloaded() {
    if (!workerStarted || worker.OnOwnThread()) return;
    const std::uint32_t wanted = requested.load();
    while (!Reached(reloaded.load(), wanted) && !shutdown.load()) Pause();
}

void VSTPluginCountdown::SetPopup(ZIMessagePopup* popup_) { popup.store(popup_); }

ZIMessagePopup& VSTPluginCountdown::Popup() {
    ZIMessagePopup* chosen = popup.load();
    return chosen ? *chosen : standIn;
}

void* VSTPluginCountdown::WorkerBody(void* countdown) {
    try {
        static_cast<VSTPluginCountdown*>(countdown)->Worker();
    } catch (...) {
    }
    return nullptr;
}

void VSTPluginCountdown::Worker() {
    std::uint32_t lastRun = 0;
    for (;;) {
        parked = false;
        if (shutdown.load() || ZThread::ThisThreadStopRequested()) return;
        const std::uint32_t request = requested.load();
        ProcessReload();
        reloaded = request;
        const std::uint32_t now = state.load();
        // A request that came meanwhile is served first.
        if (requested.load() != request) continue;
        if ((now & 1u) && (now >> 1) != lastRun) {
            lastRun = now >> 1;
            Run(lastRun);
            // A run that a stop ended leaves its popup to the reload that
            // stop asked for.
            continue;
        }
        served = request;
        parked = true;
        if (requested.load() != request || shutdown.load()) continue;
        while (sem_wait(&wake) != 0 && errno == EINTR) {
        }
    }
}

void VSTPluginCountdown::ProcessReload() {
    const std::uint32_t marks = reloadMarks.load();
    if (!(marks & kAllLiveFields)) return;
    const std::uint32_t generation = marks >> kMarkBits;
    popupShown = false;
    Popup().Close();
    for (int field = 0; field < 3; ++field) {
        const std::uint32_t bit = 1u << field;
        if (!(marks & bit)) continue;
        // A host that wrote the field meanwhile has cleared its mark: its
        // value stands.
        if (!ReloadPending(field)) continue;
        plugin.StoreLive(VSTPlugin::kHours + field, plugin.getParameter(VSTPlugin::kStartHours + field));
        // Cleared only while no newer request has marked the fields again
        // (the loop retries only when a host clears another mark meanwhile).
        std::uint32_t now = reloadMarks.load();
        while ((now >> kMarkBits) == generation && !reloadMarks.compare_exchange_weak(now, now & ~bit)) {
        }
    }
    plugin.setParameter(VSTPlugin::kRefresh, 1.0f);
}

bool VSTPluginCountdown::SleepUntil(Clock::time_point deadline, std::uint32_t epoch) {
    const timespec until = MonotonicTimespec(deadline);
    for (;;) {
        if (!Current(epoch)) return false;
        if (Clock::now() >= deadline) return true;
        if (sem_clockwait(&wake, CLOCK_MONOTONIC, &until) != 0 && errno == ETIMEDOUT) return Current(epoch);
    }
}

bool VSTPluginCountdown::SleepFor(int ms, std::uint32_t epoch) {
    return SleepUntil(Clock::now() + std::chrono::milliseconds(ms), epoch);
}

int VSTPluginCountdown::Rounded(int index, float k) {
    return static_cast<int>(std::lround(plugin.getParameter(index) * k));
}

bool VSTPluginCountdown::TimeIsZero() {
    return Rounded(VSTPlugin::kHours, 99.0f) == 0 && Rounded(VSTPlugin::kMinutes, 59.0f) == 0 &&
           Rounded(VSTPlugin::kSeconds, 59.0f) == 0;
}

bool VSTPluginCountdown::SetTimeIsZero() {
    return Rounded(VSTPlugin::kStartHours, 99.0f) == 0 && Rounded(VSTPlugin::kStartMinutes, 59.0f) == 0 &&
           Rounded(VSTPlugin::kStartSeconds, 59.0f) == 0;
}

bool VSTPluginCountdown::Looping() { return plugin.getParameter(VSTPlugin::kLoop) >= 1e-10f; }

bool VSTPluginCountdown::ReloadLiveTime() {
    for (int field = 0; field < 3; ++field)
        plugin.StoreLive(VSTPlugin::kHours + field, plugin.getParameter(VSTPlugin::kStartHours + field));
    return !TimeIsZero();
}

void VSTPluginCountdown::Send(int index, std::uint32_t tag) {
    plugin.QueueEvent(index, tag);
    plugin.NotifyEditorIndexed(index);
}

// Ticks fall due at fixed points of the monotonic clock (the count's origin
// plus n seconds) rather than a second after the previous tick's work, so a
// one-hour reminder comes one hour after the start. A looping MIDI reminder
// starts its next count at the moment the last one expired; a popup's at
// the moment it was closed.
void VSTPluginCountdown::Run(std::uint32_t epoch) {
    plugin.setParameter(VSTPlugin::kRefresh, 1.0f);
    Clock::time_point origin = Clock::now();
    long long ticks = 0;

    for (;;) {
        if (!Current(epoch)) return;

        if (!TimeIsZero()) {
            ++ticks;
            if (!SleepUntil(origin + std::chrono::seconds(ticks), epoch)) return;
            // The popup of the previous expiry is still up: no counting.
            if (popupShown && Rounded(VSTPlugin::kMessageFormat, 2.0f) == kFormatPopup && PopupUp()) continue;
            const int seconds = Rounded(VSTPlugin::kSeconds, 59.0f);
            const int minutes = Rounded(VSTPlugin::kMinutes, 59.0f);
            const int hours = Rounded(VSTPlugin::kHours, 99.0f);
            // A stop from here on is covered by its pending reload.
            if (!Current(epoch)) return;
            if (seconds > 0) {
                plugin.StoreLive(VSTPlugin::kSeconds, static_cast<float>(seconds - 1) * (1.0f / 59.0f));
            } else if (minutes > 0) {
                plugin.StoreLive(VSTPlugin::kMinutes, static_cast<float>(minutes - 1) * (1.0f / 59.0f));
                plugin.StoreLive(VSTPlugin::kSeconds, 1.0f);
            } else if (hours > 0) {
                plugin.StoreLive(VSTPlugin::kHours, static_cast<float>(hours - 1) * (1.0f / 99.0f));
                plugin.StoreLive(VSTPlugin::kMinutes, 1.0f);
                plugin.StoreLive(VSTPlugin::kSeconds, 1.0f);
            }
            continue;
        }

        // The time is 0:00:00: the reminder is due.
        const Clock::time_point due = ticks > 0 ? origin + std::chrono::seconds(ticks) : Clock::now();
        const int format = Rounded(VSTPlugin::kMessageFormat, 2.0f);
        if (format == kFormatControlChange) {
            Send(VSTPlugin::kSendControlChange, epoch);
        } else if (format == kFormatNote) {
            Send(VSTPlugin::kSendNoteOn, epoch);
            const bool slept = SleepFor(kNoteMs, epoch);
            // Also when stopped meanwhile: a note on without its note off
            // would hang on the receiving instrument.
            Send(VSTPlugin::kSendNoteOff, epoch | kNoteOffTag);
            if (!slept) return;
        } else {
            if (PopupUp()) {
                if (!SleepFor(kPopupPollMs, epoch)) return;
                continue;
            }
            if (!popupShown) {
                RaisePopup();
                popupShown = true;
                continue;
            }
            // Raised and closed since.
            // A set time of zero would expire again at once, for ever: it
            // ends the countdown as it would refuse to start it.
            if (!Looping() || !ReloadLiveTime()) return End(epoch);
            popupShown = false;
            plugin.setParameter(VSTPlugin::kRefresh, 1.0f);
            origin = Clock::now();
            ticks = 0;
            continue;
        }

        // After the event.
        if (!Looping() || !ReloadLiveTime()) return End(epoch);
        plugin.setParameter(VSTPlugin::kRefresh, 1.0f);
        origin = due;
        ticks = 0;
    }
}

void VSTPluginCountdown::End(std::uint32_t epoch) {
    std::uint32_t expected = (epoch << 1) | 1u;
    // Keeps the epoch: the run's last event is still sent.
    if (!state.compare_exchange_strong(expected, epoch << 1)) return;
    popupShown = false;
    Popup().Close();
    ReloadLiveTime();
    plugin.setParameter(VSTPlugin::kRefresh, 1.0f);
    plugin.NotifyEditorIndexed(VSTPlugin::kStartStop);
}

void VSTPluginCountdown::RaisePopup() {
    messageFontSize = VSTPlugin::PopupFontSize(Rounded(VSTPlugin::kPopupSize, 2.0f));
    plugin.getProgramName(messageText);
    Popup().Raise(messageText, messageFontSize.load());
}

bool VSTPluginCountdown::PopupUp() { return Popup().Up(); }

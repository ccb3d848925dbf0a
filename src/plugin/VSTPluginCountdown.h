#pragma once
// The reminder's countdown: one worker thread per plug-in instance, created
// with the instance and parked until a start; once per second it takes a
// second off the current program's live time, and at 0:00:00 it raises the
// popup or sends the MIDI event, then stops or starts again from the set time.
//
// Start and stop are wait-free, so that hosts may drive parameter 8 from
// their audio thread: they change a few atomic words and post a semaphore,
// nothing else (no lock, allocation, thread creation or join, no sleep).
//
// How a stop takes effect at once without waiting for the worker:
//
//  - The run state is one atomic word: a run epoch and the running bit.
//    Every start and every stop from outside gives it a fresh epoch. The
//    worker runs under the epoch it was started with and checks it before
//    each tick and each event, and after each of its sleeps (which a stop
//    cuts short through the semaphore). Parameter 8 is the running bit, so
//    it reads off as soon as the stop has stored the word.
//
//  - The worker may have passed its check just before the stop and still be
//    writing that tick. So a stop does not write the live time itself: it
//    marks the three live fields "reload pending", and while a field is
//    marked, readers (getParameter, and through it the host, the display,
//    the editor and the MIDI builder) see the set time in its place. The
//    worker finishes the tick it was in, and only then, on the same thread,
//    copies the set time into the live fields and clears the marks; so
//    whatever a late tick wrote is overwritten before anyone can see it.
//    The marks carry the generation of the request that set them, so the
//    worker never clears the marks of a newer stop. A host that writes a
//    live field while it is marked clears that mark itself, and its value
//    is not overwritten by the pending reload (unless the write falls into
//    the few instructions in which the worker copies that very field).
//
//  - The worker's MIDI events carry the epoch of their run into the
//    generated queue. The audio callback sends an event only when its epoch
//    is still the current one, so no countdown event goes out after a stop
//    has returned, even one queued a moment before it. The exception is a
//    note off: it always goes out when its note on did, so a stop during
//    the note's half second does not leave the note hanging.
//
// What must wait for the worker (a program change, a chunk, the end of the
// instance) runs on the host's non-real-time threads and does so with Halt()
// or Shutdown().

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "plugin/ZIMessagePopup.h"
#include "plugin/ZStandardErrorPopup.h"
#include "threading/ZThread.h"

class VSTPlugin;

class VSTPluginCountdown {
public:
    // Tag bit of a countdown note off: sent even after its run was stopped.
    static constexpr std::uint32_t kNoteOffTag = 0x80000000u;

    explicit VSTPluginCountdown(VSTPlugin& plugin);
    ~VSTPluginCountdown();
    VSTPluginCountdown(const VSTPluginCountdown&) = delete;
    VSTPluginCountdown& operator=(const VSTPluginCountdown&) = delete;

    // Wait-free, any thread. Start reloads the live time from the set time
    // and counts from it (when it is not 0:00:00); Stop ends the count and
    // reloads the live time. Both close a popup of the ended run.
    void Start();
    void Stop();
    // Stops and waits until the worker is parked and has reloaded the live
    // time. Not on the audio thread. On the worker's own thread it only stops.
    void Halt();
    // Waits until a pending reload of the live time has been done (not on
    // the audio thread).
    void WaitReloaded();
    // Stops the worker and joins it; Start does nothing afterwards.
    void Shutdown();

    bool Running() const { return (state.load() & 1u) != 0; }
    bool PopupShown() const { return popupShown.load(); }
    int MessageFontSize() const { return messageFontSize.load(); }
    // The epoch of the current run (or of the last one, when none runs).
    std::uint32_t Epoch() const { return state.load(std::memory_order_acquire) >> 1; }
    // Whether readers should see the set time in place of live field
    // `which` (0 hours, 1 minutes, 2 seconds), and a writer's clearing of it.
    bool ReloadPending(int which) const { return (reloadMarks.load(std::memory_order_acquire) >> which) & 1u; }
    void LiveFieldWritten(int which) {
        if (ReloadPending(which)) reloadMarks.fetch_and(~(1u << which));
    }

    // The popup the countdown raises; null gives back the stand-in that
    // writes to standard error. The countdown may be calling the popup it
    // had until its worker is parked: a popup handed in must outlive the
    // countdown, or be replaced only while it is halted (Halt()).
    void SetPopup(ZIMessagePopup* popup);

    // Whether the worker thread exists (its creation can fail).
    bool HasWorker() const { return workerStarted; }

private:
    using Clock = std::chrono::steady_clock;

    static void* WorkerBody(void* countdown);
    void Worker();
    void Request(bool run);
    void Wake();
    // Copies the set time into the live fields marked for reload.
    void ProcessReload();
    // One run; returns when it ended or was superseded.
    void Run(std::uint32_t epoch);
    // Ends a run by itself (expiry without loop): unless a newer request
    // came first, parameter 8 goes off and the live time is reloaded.
    void End(std::uint32_t epoch);
    // The run `epoch` is still the current one and running.
    bool Current(std::uint32_t epoch) const { return state.load() == ((epoch << 1) | 1u) && !shutdown.load(); }
    // Sleeps until `deadline`; false as soon as the run is no longer current.
    bool SleepUntil(Clock::time_point deadline, std::uint32_t epoch);
    bool SleepFor(int ms, std::uint32_t epoch);

    int Rounded(int index, float k);
    bool TimeIsZero();
    bool SetTimeIsZero();
    bool Looping();
    // Loads the live time from the set time (worker only); answers whether
    // it is nonzero.
    bool ReloadLiveTime();
    void RaisePopup();
    bool PopupUp();
    ZIMessagePopup& Popup();
    void Send(int index, std::uint32_t tag);

    VSTPlugin& plugin;
    // (epoch << 1) | running.
    std::atomic<std::uint32_t> state{0};
    std::atomic<std::uint32_t> epochs{0};
    // Live fields (bit 0 hours, 1 minutes, 2 seconds) marked for reload,
    // and above them the generation of the request that marked them.
    std::atomic<std::uint32_t> reloadMarks{0};
    std::atomic<std::uint32_t> markGenerations{0};
    // Requests made and requests the worker has finished (reload included).
    std::atomic<std::uint32_t> requested{0};
    std::atomic<std::uint32_t> reloaded{0};  // reload of every request up to this one done
    std::atomic<std::uint32_t> served{0};    // and the worker parked after it
    // The worker is parked (between runs, waiting for a request).
    std::atomic<bool> parked{false};
    std::atomic<bool> shutdown{false};
    std::atomic<bool> popupShown{false};
    std::atomic<int> messageFontSize{0};
    std::atomic<ZIMessagePopup*> popup{nullptr};
    ZStandardErrorPopup standIn;
    char messageText[48] = {};

    sem_t wake{};
    bool semaphoreReady = false;
    bool workerStarted = false;
    drem::threading::ZThread worker{2};
};

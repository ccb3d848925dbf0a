#pragma once
// A first-in-first-out ring of 256 MIDI event slots for exactly one producer
// thread and one consumer thread. No lock: the count is the only word both
// sides write, and it is changed with atomic operations, so the audio thread
// never waits for the thread that fills or empties the other end.

#include <atomic>
#include <cstdint>

#include "vst/VstTypes.h"

class VSTPluginEventQueue {
public:
    static constexpr int kCapacity = 256;

    VSTPluginEventQueue() = default;
    VSTPluginEventQueue(const VSTPluginEventQueue&) = delete;
    VSTPluginEventQueue& operator=(const VSTPluginEventQueue&) = delete;

    // Producer side. Copies the 32 bytes of `event` into the next free slot;
    // answers false (and changes nothing) when all slots are taken: a full
    // queue drops the new event, it neither waits nor overwrites.
    bool Push(const VstMidiEvent& event);

    // Consumer side. Moves the oldest event into `event`; false when empty.
    bool Pop(VstMidiEvent& event);

    // A snapshot; exact only on the consumer's thread when no producer runs.
    int Count() const { return count.load(std::memory_order_acquire); }
    bool Full() const { return Count() >= kCapacity; }
    int Capacity() const { return kCapacity; }

private:
    VstMidiEvent slots[kCapacity] = {};
    int write = 0;  // producer only
    int read = 0;   // consumer only
    std::atomic<std::int32_t> count{0};
};

static_assert(sizeof(VstMidiEvent) == 32, "an event slot is 32 bytes");
static_assert(std::atomic<std::int32_t>::is_always_lock_free, "the queue's count must not hide a lock");

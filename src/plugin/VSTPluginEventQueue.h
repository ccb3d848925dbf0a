#pragma once
// A first-in-first-out ring of 256 MIDI event slots for exactly one producer
// thread and one consumer thread, without any locked instruction: the
// producer alone writes the write position and the consumer alone the read
// position. Each publishes its position with a release store and reads the
// other's with an acquire load, so a slot's bytes are complete before the
// consumer sees it and read before the producer reuses it. Each side keeps
// a private copy of the other's position and reloads it only when the ring
// looks full (producer) or empty (consumer), so the shared words move between
// processors only when they must.
//
// Events can be written and read in place (WriteSlot/Publish,
// Readable/ReadSlot/Release), which saves the copies through a temporary.

#include <atomic>
#include <cstdint>

#include "vst/VstTypes.h"

class VSTPluginEventQueue {
public:
    static constexpr int kCapacity = 256;

    VSTPluginEventQueue() = default;
    VSTPluginEventQueue(const VSTPluginEventQueue&) = delete;
    VSTPluginEventQueue& operator=(const VSTPluginEventQueue&) = delete;

    // Producer side. The next free slot, or null when all slots are taken:
    // a full queue drops the new event, it neither waits nor overwrites.
    // The slot becomes visible to the consumer with Publish().
    VstMidiEvent* WriteSlot() {
        if (write - readSeen >= static_cast<std::uint32_t>(kCapacity)) {
            readSeen = readPosition.load(std::memory_order_acquire);
            if (write - readSeen >= static_cast<std::uint32_t>(kCapacity)) return nullptr;
        }
        return &slots[write % kCapacity];
    }
    void Publish() { writePosition.store(++write, std::memory_order_release); }
    // Copies the 32 bytes of `event` into the next free slot; false (and no
    // change) when full.
    bool Push(const VstMidiEvent& event) {
        VstMidiEvent* slot = WriteSlot();
        if (!slot) return false;
        *slot = event;
        Publish();
        return true;
    }

    // Consumer side. Whether an event is ready (one load; for the audio
    // callback's check before it does any MIDI work).
    bool HasReadable() const { return writePosition.load(std::memory_order_acquire) != read; }
    // The number of events ready to be read now.
    int Readable() {
        writeSeen = writePosition.load(std::memory_order_acquire);
        return static_cast<int>(writeSeen - read);
    }
    // The i-th oldest event, 0 <= i < Readable().
    VstMidiEvent& ReadSlot(int i) { return slots[(read + static_cast<std::uint32_t>(i)) % kCapacity]; }
    // Gives the `n` oldest slots back to the producer.
    void Release(int n) { readPosition.store(read += static_cast<std::uint32_t>(n), std::memory_order_release); }
    // Moves the oldest event into `event`; false when empty.
    bool Pop(VstMidiEvent& event) {
        if (read == writeSeen && Readable() == 0) return false;
        event = ReadSlot(0);
        Release(1);
        return true;
    }

    // A snapshot; exact only when neither side is moving.
    int Count() const {
        const std::uint32_t w = writePosition.load(std::memory_order_acquire);
        const std::uint32_t r = readPosition.load(std::memory_order_acquire);
        return static_cast<int>(w - r);
    }
    bool Full() const { return Count() >= kCapacity; }
    int Capacity() const { return kCapacity; }

private:
    // Free-running positions; the slot of position p is p % kCapacity
    // (kCapacity divides 2^32, so the wrap of the counters is seamless).
    // Producer's line: its position, its copy of the consumer's.
    alignas(64) std::atomic<std::uint32_t> writePosition{0};
    std::uint32_t write = 0;
    std::uint32_t readSeen = 0;
    // Consumer's line.
    alignas(64) std::atomic<std::uint32_t> readPosition{0};
    std::uint32_t read = 0;
    std::uint32_t writeSeen = 0;
    alignas(64) VstMidiEvent slots[kCapacity] = {};
};

static_assert(sizeof(VstMidiEvent) == 32, "an event slot is 32 bytes");
static_assert((1ull << 32) % VSTPluginEventQueue::kCapacity == 0, "positions wrap with the ring");
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the positions must not hide a lock");

#pragma once
// What the plug-in tells its host, printed for the person watching: each
// MIDI event it sends (like a MIDI monitor) and each automated parameter.
// From the audio thread a report is only queued (printing there would take
// stdio's lock and write to a terminal in the middle of a block); the main
// loop prints the queue. From any other thread it is printed at once.

#include <atomic>

#include "vst/VstTypes.h"

struct HostReport {
    enum Kind : int { kMidi, kSysEx, kOtherEvent, kAutomate } kind = kMidi;
    VstInt32 index = 0;  // automated parameter; event type of kOtherEvent
    float value = 0.0f;
    unsigned char bytes[3] = {};
    VstInt32 delta = 0;
};

class HostReports {
public:
    // Marks the calling thread as the host's audio thread.
    static void MarkAudioThread();
    static bool OnAudioThread();

    void Post(const HostReport& report);
    // Every event of a VstEvents block the plug-in hands to the host.
    void PostEvents(const VstEvents* events);
    // Prints what the audio thread queued (main loop only).
    void PrintQueued();

    static void Print(const HostReport& report);

private:
    // Single producer (the audio thread), single consumer (the main loop).
    bool Push(const HostReport& report);
    bool Pop(HostReport& report);

    static constexpr unsigned kSlots = 4096;
    HostReport slots[kSlots];
    std::atomic<unsigned> written{0};
    std::atomic<unsigned> read{0};
    std::atomic<unsigned long> dropped{0};
};

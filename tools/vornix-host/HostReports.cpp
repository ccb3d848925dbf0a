/*
 * Turns what the plug-in reports into printed lines and routes each by thread. On the thread
 * marked as the audio thread, a report is pushed into a fixed ring of 4096 slots; on any other
 * thread it is printed at once. PostEvents turns each event of a block into one report and posts
 * it. The main loop's PrintQueued pops and prints everything queued, then the number of reports
 * dropped while the ring was full. Push and Pop keep free-running counters whose difference is the
 * number of reports waiting.
 */
#include "HostReports.h"

#include <cstdio>

namespace {

// This flag is thread_local, so marking one thread leaves every other thread printing directly.
thread_local bool audioThread = false;

const char* MidiMessageName(unsigned char status) {
    // Only the high nibble picks the name, so statuses 0xF0 to 0xFF all fall to "system".
    switch (status & 0xF0) {
        case 0x80: return "note off";
        case 0x90: return "note on";
        case 0xA0: return "key pressure";
        case 0xB0: return "control change";
        case 0xC0: return "program change";
        case 0xD0: return "channel pressure";
        case 0xE0: return "pitch bend";
        default: return "system";
    }
}

}  // namespace

void HostReports::MarkAudioThread() { audioThread = true; }
bool HostReports::OnAudioThread() { return audioThread; }

void HostReports::Post(const HostReport& report) {
    if (audioThread) {
        Push(report);
    } else {
        Print(report);
    }
}

void HostReports::PostEvents(const VstEvents* events) {
    // A null block or a negative count posts nothing; null entries inside the block are skipped.
    if (!events || events->numEvents < 0) return;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        if (!event) continue;
        HostReport report;
        report.delta = event->deltaFrames;
        if (event->type == kVstMidiType) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            report.kind = HostReport::kMidi;
            for (int b = 0; b < 3; ++b) report.bytes[b] = static_cast<unsigned char>(midi->midiData[b]);
        } else if (event->type == kVstSysExType) {
            // For sysex only the delta is kept, not the message body.
            report.kind = HostReport::kSysEx;
        } else {
            report.kind = HostReport::kOtherEvent;
            report.index = event->type;
        }
        Post(report);
    }
}

void HostReports::PrintQueued() {
    HostReport report;
    while (Pop(report)) Print(report);
    // exchange reads and resets the drop count in one step, so each loss is reported exactly once.
    if (const unsigned long lost = dropped.exchange(0))
        std::printf("(%lu events not shown: too many at once)\n", lost);
}

void HostReports::Print(const HostReport& report) {
    const unsigned char* b = report.bytes;
    switch (report.kind) {
        case HostReport::kMidi:
            if ((b[0] & 0xF0) == 0xF0) {
                std::printf("midi: status %02X data %02X %02X delta %d (%s)\n", b[0], b[1], b[2], report.delta,
                            MidiMessageName(b[0]));
            } else {
                // The low nibble gives the channel counted from 1: status 0x93 prints note on,
                // channel 4.
                std::printf("midi: status %02X data %02X %02X delta %d (%s, channel %d)\n", b[0], b[1], b[2],
                            report.delta, MidiMessageName(b[0]), (b[0] & 0x0F) + 1);
            }
            break;
        case HostReport::kSysEx: std::printf("sysex: delta %d\n", report.delta); break;
        case HostReport::kOtherEvent: std::printf("event: type %d delta %d\n", report.index, report.delta); break;
        case HostReport::kAutomate: std::printf("parameter %d = %.6g\n", report.index, report.value); break;
    }
}

bool HostReports::Push(const HostReport& report) {
    const unsigned tail = written.load(std::memory_order_relaxed);
    // Unsigned subtraction stays correct when the counters wrap. Because 4096 divides 2^32, tail %
    // kSlots keeps the same slot order across the wrap. With 4096 reports already waiting, the new
    // report is dropped and counted.
    if (tail - read.load(std::memory_order_acquire) >= kSlots) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    slots[tail % kSlots] = report;
    // The release store publishes the slot's contents before Pop can see the new count.
    written.store(tail + 1, std::memory_order_release);
    return true;
}

bool HostReports::Pop(HostReport& report) {
    const unsigned head = read.load(std::memory_order_relaxed);
    if (head == written.load(std::memory_order_acquire)) return false;
    report = slots[head % kSlots];
    // Releasing read tells Push that this slot may be reused.
    read.store(head + 1, std::memory_order_release);
    return true;
}

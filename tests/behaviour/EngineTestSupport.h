#pragma once
// Helpers for the engine's behaviour tests: an audio thread that keeps
// calling processReplacing (events go out only from the audio callback),
// the number of threads of this process, and parameter shorthands.

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/TestHost.h"

namespace vornix::testhost {


// Threads of this process right now (the countdown is one thread per
// running reminder).
inline int ThreadCount() {
    // ThreadSanitizer starts a thread of its own with the first thread the
    // process creates: make that happen before anything is counted.
    static const bool warmedUp = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmedUp;
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}

// The thread count once threads that have finished are gone: the kernel
// wakes a thread's joiner a moment before it drops the thread from
// /proc/self/task. Waits at most 200 ms (a countdown that was not woken
// would still be sleeping its whole second) for `expected`.
inline int SettledThreadCount(int expected) {
    int count = ThreadCount();
    for (int i = 0; i < 40 && count != expected; ++i) {
        usleep(5000);
        count = ThreadCount();
    }
    return count;
}

// Calls processReplacing on every record, one 64-frame stereo block every
// 2 ms, from a thread of its own, as a host's audio thread does. Stop it (or
// let it go out of scope) before any of the records is closed.
class AudioPump {
public:
    explicit AudioPump(std::vector<AEffect*> records_) : records(std::move(records_)) {
        thread = std::thread([this] { Run(); });
    }
    ~AudioPump() { Stop(); }
    AudioPump(const AudioPump&) = delete;
    AudioPump& operator=(const AudioPump&) = delete;

    void Stop() {
        stop = true;
        if (thread.joinable()) thread.join();
    }

private:
    void Run() {
        std::vector<float> left(64, 0.25f), right(64, -0.25f), outLeft(64), outRight(64);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        while (!stop) {
            for (AEffect* record : records) record->processReplacing(record, inputs, outputs, 64);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<AEffect*> records;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Parameter values of the stored integers.
inline float Hours(int h) { return static_cast<float>(h) / 99.0f; }
inline float Sixtieth(int m) { return static_cast<float>(m) / 59.0f; }
inline float Midi(int v) { return static_cast<float>(v) / 127.0f; }
inline float Channel(int c) { return static_cast<float>(c) / 15.0f; }

// Sets both the set time (13 to 15) and the live time (0 to 2).
inline void SetTime(Effect& effect, int h, int m, int s) {
    effect.SetParameter(13, Hours(h));
    effect.SetParameter(14, Sixtieth(m));
    effect.SetParameter(15, Sixtieth(s));
    effect.SetParameter(0, Hours(h));
    effect.SetParameter(1, Sixtieth(m));
    effect.SetParameter(2, Sixtieth(s));
}

// "h:mm:ss" of the live time as the host displays parameters 0 to 2.
inline std::string LiveTime(Effect& effect) {
    std::string m = effect.ParameterDisplay(1), s = effect.ParameterDisplay(2);
    if (m.size() < 2) m = "0" + m;
    if (s.size() < 2) s = "0" + s;
    return effect.ParameterDisplay(0) + ":" + m + ":" + s;
}

inline bool Running(Effect& effect) { return effect.GetParameter(8) > 0.5f; }

// The three MIDI bytes of an event.
struct Midi3 {
    int status, data1, data2;
    bool operator==(const Midi3& o) const { return status == o.status && data1 == o.data1 && data2 == o.data2; }
};
inline Midi3 BytesOf(const VstMidiEvent& event) {
    return {static_cast<unsigned char>(event.midiData[0]), static_cast<unsigned char>(event.midiData[1]),
            static_cast<unsigned char>(event.midiData[2])};
}
inline std::vector<Midi3> BytesOf(const std::vector<VstMidiEvent>& events) {
    std::vector<Midi3> bytes;
    for (const VstMidiEvent& event : events) bytes.push_back(BytesOf(event));
    return bytes;
}
inline std::ostream& operator<<(std::ostream& out, const Midi3& m) {
    return out << std::hex << m.status << " " << m.data1 << " " << m.data2 << std::dec;
}

}  // namespace vornix::testhost

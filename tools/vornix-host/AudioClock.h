#pragma once
// The host's audio thread: a block of silence every `frames` frames' worth
// of time, as a sound card would ask for it; what comes out is thrown away.
// Runs from construction until Stop (or destruction).

#include <atomic>
#include <thread>
#include <vector>

#include "vst/VstTypes.h"

class AudioClock {
public:
    AudioClock(AEffect* effect, double sampleRate, VstInt32 frames, std::atomic<long long>& framesPlayed);
    ~AudioClock();
    AudioClock(const AudioClock&) = delete;
    AudioClock& operator=(const AudioClock&) = delete;

    void Stop();

private:
    void Run();

    AEffect* effect;
    double sampleRate;
    VstInt32 frames;
    std::atomic<long long>& framesPlayed;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    std::atomic<bool> stop{false};
    std::thread thread;
};

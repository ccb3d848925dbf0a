/*
 * Drives the plug-in the way a sound card would. The constructor sets up the buffers and starts a
 * thread that runs until Stop. On each block period that thread hands the plug-in one block of
 * silent input and throws the output away. After each block it adds the block's frame count to the
 * shared framesPlayed counter, which other code reads as the play position. Stop, or the
 * destructor, must end the thread before the buffers are destroyed.
 */
#include "AudioClock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "HostReports.h"

namespace {
constexpr VstInt32 kMaxChannels = 64;
}

AudioClock::AudioClock(AEffect* effect_, double sampleRate_, VstInt32 frames_, std::atomic<long long>& framesPlayed_)
    : effect(effect_), sampleRate(sampleRate_), frames(frames_), framesPlayed(framesPlayed_) {
    // At least one buffer each side, so no plug-in is handed an empty
    // array it might index anyway.
    const VstInt32 in = std::clamp(effect->numInputs, 1, kMaxChannels);
    // A plug-in reporting 0 channels still gets one buffer, and one reporting 100 gets 64.
    const VstInt32 out = std::clamp(effect->numOutputs, 1, kMaxChannels);
    // buffers is never resized after this, so the pointers taken below into its rows stay valid
    // for the thread's whole life.
    buffers.assign(static_cast<std::size_t>(in + out), std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
    for (VstInt32 i = 0; i < in; ++i) inputs.push_back(buffers[static_cast<std::size_t>(i)].data());
    for (VstInt32 i = 0; i < out; ++i) outputs.push_back(buffers[static_cast<std::size_t>(in + i)].data());
    thread = std::thread([this] { Run(); });
}

AudioClock::~AudioClock() { Stop(); }

void AudioClock::Stop() {
    stop = true;
    if (thread.joinable()) thread.join();
}

void AudioClock::Run() {
    // Marking this thread makes every report it causes go into the queue instead of being printed.
    HostReports::MarkAudioThread();
    using Clock = std::chrono::steady_clock;
    // With 512 frames at 44100 Hz, one block lasts about 11.6 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames / sampleRate));
    const std::size_t bytes = static_cast<std::size_t>(frames) * sizeof(float);
    auto next = Clock::now();
    while (!stop.load(std::memory_order_relaxed)) {
        // The inputs are cleared every block, so the plug-in always sees silence whatever it left
        // in them last time.
        for (float* input : inputs) std::memset(input, 0, bytes);
        if ((effect->flags & effFlagsCanReplacing) && effect->processReplacing) {
            effect->processReplacing(effect, inputs.data(), outputs.data(), frames);
        } else if (effect->process) {
            // process adds into its outputs, so they are zeroed first; processReplacing overwrites
            // them instead.
            for (float* output : outputs) std::memset(output, 0, bytes);
            effect->process(effect, inputs.data(), outputs.data(), frames);
        }
        framesPlayed.fetch_add(frames, std::memory_order_relaxed);
        // Each deadline advances from the previous deadline, not from now, so sleep jitter does
        // not drift the average rate.
        next += period;
        // Far behind (the machine was suspended, a debugger stopped us):
        // start the clock again instead of racing to catch up.
        const auto now = Clock::now();
        if (now - next > std::chrono::seconds(1)) next = now;
        std::this_thread::sleep_until(next);
    }
}

// Cost of the audio callback, as a ratio to a plain copy of the same
// buffers: processReplacing through the effect record for 64, 512 and 4096
// stereo frames, without MIDI and with MIDI traffic (8 host events in and
// one countdown event per block, all sent out again). The table at the end
// is what `make bench` is run for; after it, the timing of setParameter(8)
// starting and stopping the countdown (StartStopTiming).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "StartStopTiming.h"
#include "host/TestHost.h"

namespace {

// A host that takes the plug-in's events and does nothing else: the
// measurement is the plug-in's, not a recorder's.
VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterProcessEvents) {
        benchmark::DoNotOptimize(ptr);
        return 1;
    }
    return 0;
}

struct Plugin {
    Plugin() : library(vornix::testhost::PluginPath()) {
        auto entry = library.Entry();
        effect = entry ? entry(&QuietHost) : nullptr;
        if (effect) effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    ~Plugin() {
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    vornix::testhost::PluginLibrary library;
    AEffect* effect = nullptr;
};

Plugin& ThePlugIn() {
    static Plugin plugin;
    return plugin;
}

struct Buffers {
    explicit Buffers(int frames) : left(frames, 0.25f), right(frames, -0.5f), outLeft(frames), outRight(frames) {}
    std::vector<float> left, right, outLeft, outRight;
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
};

// The loaded plug-in's record, or null with the benchmark marked skipped.
AEffect* PlugInOrSkip(benchmark::State& state) {
    AEffect* effect = ThePlugIn().effect;
    if (!effect) state.SkipWithError("the plug-in did not load");
    return effect;
}

void PlainCopy(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    Buffers b(frames);
    for (auto _ : state) {
        std::memcpy(b.outputs[0], b.inputs[0], sizeof(float) * frames);
        std::memcpy(b.outputs[1], b.inputs[1], sizeof(float) * frames);
        benchmark::ClobberMemory();
    }
}

void ProcessReplacing(benchmark::State& state) {
    AEffect* effect = PlugInOrSkip(state);
    if (!effect) return;
    const int frames = static_cast<int>(state.range(0));
    Buffers b(frames);
    for (auto _ : state) {
        effect->processReplacing(effect, b.inputs, b.outputs, frames);
        benchmark::ClobberMemory();
    }
}

void ProcessReplacingWithMidi(benchmark::State& state) {
    AEffect* effect = PlugInOrSkip(state);
    if (!effect) return;
    const int frames = static_cast<int>(state.range(0));
    Buffers b(frames);
    std::vector<VstMidiEvent> events;
    for (int i = 0; i < 8; ++i) events.push_back(vornix::testhost::MidiEvent(0x90, 60 + i, 100));
    std::vector<unsigned char> storage(sizeof(VstEvents) + events.size() * sizeof(VstEvent*), 0);
    VstEvents* block = reinterpret_cast<VstEvents*>(storage.data());
    block->numEvents = static_cast<VstInt32>(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) block->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    for (auto _ : state) {
        effect->dispatcher(effect, effProcessEvents, 0, 0, block, 0.0f);
        effect->setParameter(effect, 18, 0.0f);
        effect->processReplacing(effect, b.inputs, b.outputs, frames);
        benchmark::ClobberMemory();
    }
}

// Medians of several repetitions: the machine these run on is shared.
BENCHMARK(PlainCopy)->Arg(64)->Arg(512)->Arg(4096)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(ProcessReplacing)->Arg(64)->Arg(512)->Arg(4096)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(ProcessReplacingWithMidi)->Arg(64)->Arg(512)->Arg(4096)->Repetitions(7)->ReportAggregatesOnly(true);

// Prints the usual table and remembers each benchmark's median time per
// iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nprocessReplacing cost as a ratio to a plain copy of the same stereo buffers (medians)\n");
    std::printf("%8s  %12s  %14s\n", "frames", "without MIDI", "with MIDI (*)");
    for (const char* frames : {"64", "512", "4096"}) {
        const double copy = reporter.times["PlainCopy/" + std::string(frames)];
        const double plain = reporter.times["ProcessReplacing/" + std::string(frames)];
        const double midi = reporter.times["ProcessReplacingWithMidi/" + std::string(frames)];
        if (copy <= 0.0) continue;
        std::printf("%8s  %11.2fx  %13.2fx\n", frames, plain / copy, midi / copy);
    }
    std::printf("(*) per block: 8 host events in through effProcessEvents, one countdown event queued,\n"
                "    all 9 sent to the host at the block's start; the event calls are included.\n"
                "Goal: within 1.2x of the plain copy at 512 frames without MIDI.\n");
    PrintStartStopTiming(ThePlugIn().effect);
    benchmark::Shutdown();
    return 0;
}

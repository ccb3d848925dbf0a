// The audio callbacks and the MIDI path through the record: pass-through of
// audio, host MIDI and countdown events merged and sent at the block start,
// the suspended state, full queues and hostile input.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "behaviour/EngineTestSupport.h"
#include "LoadedEffectTest.h"
#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

class AudioMidiTest : public LoadedEffectTest {
protected:
    void SetUp() override {
        LoadedEffectTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < kFrames; ++i) {
            left[i] = 0.5f + i;
            right[i] = -0.5f - i;
        }
        Fill(9.0f);
    }

    void Fill(float value) {
        for (int i = 0; i < kFrames; ++i) outLeft[i] = outRight[i] = value;
    }
    bool OutputsAre(float value) const {
        for (int i = 0; i < kFrames; ++i)
            if (outLeft[i] != value || outRight[i] != value) return false;
        return true;
    }
    void Replace(int frames = kFrames) { effect.ProcessReplacing(inputs, outputs, frames); }

    // Distinct events: note on with number and velocity from the index.
    static std::vector<VstMidiEvent> Numbered(int count) {
        std::vector<VstMidiEvent> events;
        for (int i = 0; i < count; ++i) events.push_back(MidiEvent(0x90 | (i / 128), i % 128, 1 + i % 100));
        return events;
    }

    static constexpr int kFrames = 32;
    float left[kFrames], right[kFrames], outLeft[kFrames], outRight[kFrames];
    float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
};

}  // namespace

TEST_F(AudioMidiTest, ReplacingCopiesAndAccumulatingAdds) {
    effect.Resume();
    Replace();
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(outLeft[i], left[i]);
        EXPECT_EQ(outRight[i], right[i]);
    }
    Fill(1.0f);
    effect.Process(inputs, outputs, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(outLeft[i], 1.0f + left[i]);
        EXPECT_EQ(outRight[i], 1.0f + right[i]);
    }
    // In place: the buffer keeps its samples.
    float* inPlace[2] = {left, right};
    effect.ProcessReplacing(inPlace, inPlace, kFrames);
    EXPECT_EQ(left[3], 3.5f);
    // Nothing queued, nothing sent.
    EXPECT_EQ(host.Count(audioMasterProcessEvents), 0u);
}

TEST_F(AudioMidiTest, SuspendedDoesNothingAndQueuedEventsGoOutAfterResume) {
    // A fresh instance is suspended until the host resumes it.
    effect.SendMidi({MidiEvent(0x90, 60, 100), MidiEvent(0xB2, 7, 99, 32), MidiEvent(0x80, 60, 0)});
    effect.SetParameter(5, Channel(4));
    effect.SetParameter(6, Midi(11));
    effect.SetParameter(7, Midi(22));
    effect.SetParameter(18, 0.0f);  // a control change from the countdown's side
    Replace();
    effect.Process(inputs, outputs, kFrames);
    EXPECT_TRUE(OutputsAre(9.0f));
    EXPECT_EQ(host.Count(audioMasterProcessEvents), 0u);

    effect.Resume();
    Replace();
    EXPECT_EQ(outLeft[5], left[5]);
    // One call for the block: host events first, then the generated one,
    // every one at the block's start.
    const auto blocks = host.CallsOf(audioMasterProcessEvents);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(BytesOf(blocks[0].events),
              (std::vector<Midi3>{{0x90, 60, 100}, {0xB2, 7, 99}, {0x80, 60, 0}, {0xB4, 11, 22}}));
    for (const VstMidiEvent& event : blocks[0].events) {
        EXPECT_EQ(event.deltaFrames, 0);
        EXPECT_EQ(event.type, kVstMidiType);
    }
    Replace();
    EXPECT_EQ(host.Count(audioMasterProcessEvents), 1u);

    // Suspended again: nothing moves until the next resume.
    effect.Suspend();
    effect.SendMidi({MidiEvent(0x91, 1, 2)});
    Fill(9.0f);
    Replace();
    EXPECT_TRUE(OutputsAre(9.0f));
    EXPECT_EQ(host.Count(audioMasterProcessEvents), 1u);
    effect.Resume();
    Replace();
    EXPECT_EQ(BytesOf(host.SentEvents()).back(), (Midi3{0x91, 1, 2}));
}

TEST_F(AudioMidiTest, NoteEventsFromTheCountdownSide) {
    effect.Resume();
    effect.SetParameter(5, Channel(15));
    effect.SetParameter(6, Midi(127));
    effect.SetParameter(7, Midi(1));
    effect.SetParameter(19, 0.0f);
    effect.SetParameter(20, 1.0f);
    effect.SetParameter(18, 1.5f);  // not a parameter value: nothing queued
    Replace();
    EXPECT_EQ(BytesOf(host.SentEvents()), (std::vector<Midi3>{{0x9F, 127, 1}, {0x8F, 127, 0}}));
}

// A block of 257 keeps the first 256; a full queue neither blocks nor
// overwrites, and a dropped event does not come later.
TEST_F(AudioMidiTest, FullQueuesDropTheNewest) {
    effect.Resume();
    const std::vector<VstMidiEvent> many = Numbered(257);
    effect.SendMidi(many);
    effect.SendMidi(Numbered(10));  // the queue is still full
    Replace();
    std::vector<VstMidiEvent> first(many.begin(), many.begin() + 256);
    EXPECT_EQ(BytesOf(host.SentEvents()), BytesOf(first));
    Replace();
    EXPECT_EQ(host.SentEvents().size(), 256u);

    // Host events and countdown events together beyond one block: the
    // output queue takes the host's first, then what fits of the rest.
    host.ClearCalls();
    effect.SendMidi(Numbered(200));
    for (int i = 0; i < 100; ++i) effect.SetParameter(18, 0.0f);
    Replace();
    const std::vector<Midi3> sent = BytesOf(host.SentEvents());
    ASSERT_EQ(sent.size(), 256u);
    EXPECT_EQ(std::vector<Midi3>(sent.begin(), sent.begin() + 200), BytesOf(Numbered(200)));
    for (std::size_t i = 200; i < sent.size(); ++i) EXPECT_EQ(sent[i], (Midi3{0xB0, 60, 63})) << i;
    Replace();
    EXPECT_EQ(host.SentEvents().size(), 256u);
}

TEST_F(AudioMidiTest, HostileEventBlocksAreIgnoredSafely) {
    effect.Resume();
    EXPECT_EQ(effect.Dispatch(effProcessEvents, 0, 0, nullptr), 0);

    // Null pointers, non-MIDI events and a 32-byte MIDI event in one block.
    VstMidiEvent midi = MidiEvent(0x93, 40, 50, 32);
    midi.deltaFrames = 17;
    VstEvent sysex{};
    sysex.type = 6;
    sysex.byteSize = 24;
    VstEvent strange{};
    strange.type = -1;
    std::vector<unsigned char> storage(sizeof(VstEvents) + 8 * sizeof(VstEvent*), 0);
    VstEvents* block = reinterpret_cast<VstEvents*>(storage.data());
    VstEvent** pointers = block->events;
    pointers[0] = nullptr;
    pointers[1] = &sysex;
    pointers[2] = reinterpret_cast<VstEvent*>(&midi);
    pointers[3] = &strange;
    block->numEvents = 4;
    effect.Dispatch(effProcessEvents, 0, 0, block);
    // Negative count: nothing read at all.
    block->numEvents = -5;
    pointers[0] = reinterpret_cast<VstEvent*>(&midi);
    effect.Dispatch(effProcessEvents, 0, 0, block);
    Replace();
    const std::vector<VstMidiEvent> sent = host.SentEvents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BytesOf(sent[0]), (Midi3{0x93, 40, 50}));
    EXPECT_EQ(sent[0].deltaFrames, 0);

    // A count far beyond the block: reading stops when the queue is full,
    // within the 300 pointers that exist (AddressSanitizer would see more).
    host.ClearCalls();
    std::vector<VstMidiEvent> events = Numbered(300);
    std::vector<unsigned char> big(sizeof(VstEvents) + 300 * sizeof(VstEvent*), 0);
    VstEvents* bigBlock = reinterpret_cast<VstEvents*>(big.data());
    for (int i = 0; i < 300; ++i) bigBlock->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    bigBlock->numEvents = INT_MAX;
    effect.Dispatch(effProcessEvents, 0, 0, bigBlock);
    Replace();
    EXPECT_EQ(host.SentEvents().size(), 256u);
}

TEST_F(AudioMidiTest, HostileAudioCallsAreIgnoredSafely) {
    effect.Resume();
    for (int frames : {0, -1, INT_MIN}) {
        Replace(frames);
        effect.Process(inputs, outputs, frames);
    }
    EXPECT_TRUE(OutputsAre(9.0f));
    effect.ProcessReplacing(nullptr, outputs, kFrames);
    effect.ProcessReplacing(inputs, nullptr, kFrames);
    effect.Process(nullptr, nullptr, kFrames);
    EXPECT_TRUE(OutputsAre(9.0f));
    // A missing channel leaves only that channel alone.
    float* halfIn[2] = {nullptr, right};
    effect.ProcessReplacing(halfIn, outputs, kFrames);
    EXPECT_EQ(outLeft[0], 9.0f);
    EXPECT_EQ(outRight[0], right[0]);
    float* halfOut[2] = {outLeft, nullptr};
    effect.Process(inputs, halfOut, kFrames);
    EXPECT_EQ(outLeft[1], 9.0f + left[1]);

    // MIDI still moves with a block of no frames.
    effect.SendMidi({MidiEvent(0xB0, 1, 2)});
    Replace(0);
    EXPECT_EQ(host.SentEvents().size(), 1u);
}

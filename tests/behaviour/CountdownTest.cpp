// The countdown through the record: ticks, expiry, loop, the three formats,
// stops of every kind, and instances closed while they count.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "behaviour/EngineTestSupport.h"
#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

// One instance with a host of its own, resumed (MIDI moves only then).
struct Instance {
    explicit Instance(PluginLibrary& library) : effect(library.Instantiate(host)) {
        if (effect) effect.Resume();
    }
    Host host;
    Effect effect;
};

std::vector<AEffect*> Records(const std::vector<std::unique_ptr<Instance>>& instances) {
    std::vector<AEffect*> records;
    for (const auto& instance : instances) records.push_back(instance->effect.Record());
    return records;
}

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Loaded()) << library.Error(); }

    Instance& Add() {
        instances.push_back(std::make_unique<Instance>(library));
        EXPECT_TRUE(instances.back()->effect);
        return *instances.back();
    }

    PluginLibrary library{PluginPath()};
    std::vector<std::unique_ptr<Instance>> instances;
};

// A reminder program: the given set time, format, MIDI fields and loop,
// on program 7 (a default one).
void Configure(Effect& effect, int seconds, int format, bool loop, int channel = 0, int number = 60, int value = 63) {
    effect.Dispatch(effSetProgram, 0, 7);
    SetTime(effect, 0, 0, seconds);
    effect.SetParameter(4, format / 2.0f);
    effect.SetParameter(3, loop ? 1.0f : 0.0f);
    effect.SetParameter(5, Channel(channel));
    effect.SetParameter(6, Midi(number));
    effect.SetParameter(7, Midi(value));
}

// Raw program record (the chunk layout) for hand-made chunks.
struct Record {
    char name[48];
    std::int32_t hours, minutes, seconds, startHours, startMinutes, startSeconds;
    std::int32_t format, channel, number, value, popupSize;
    std::int32_t reserved[4];
    std::uint8_t loop, alignment[3];
};
static_assert(sizeof(Record) == 112, "one program record");

std::vector<unsigned char> Bytes(const Record& record) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&record);
    return std::vector<unsigned char>(p, p + sizeof record);
}

}  // namespace

// Independent expiries run side by side so the suite spends about two real
// seconds on all of them. What the popup is asked to do is pinned down in
// VSTPluginCountdownTest, through the popup interface, and the real popup
// in the GUI tests; here there is no X server for the plug-in, so a popup
// reminder falls back to its line on standard error and counts as closed at
// once.
TEST_F(CountdownTest, ExpiryByFormatAndLoop) {
    StderrCapture errors;
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
    struct Restore {
        const std::string& value;
        bool had;
        ~Restore() {
            if (had) setenv("DISPLAY", value.c_str(), 1);
        }
    } restore{savedDisplay, display != nullptr};

    // A: one second, control change, no loop.
    Instance& cc = Add();
    Configure(cc.effect, 1, 2, false, 3, 7, 100);
    // B: looping control change whose set time is cleared while it counts:
    // the reload gives 0:00:00, which ends the countdown instead of firing
    // again and again at once.
    Instance& cleared = Add();
    Configure(cleared.effect, 1, 2, true, 1, 20, 30);
    // C: one second, popup message, no loop.
    Instance& popup = Add();
    Configure(popup.effect, 1, 0, false);
    char popupName[] = "Tea is ready";
    popup.effect.Dispatch(effSetProgramName, 0, 0, popupName);
    // D: looping note: note on, its note off half a second later, again.
    Instance& note = Add();
    Configure(note.effect, 1, 1, true, 0, 60, 63);
    // E: looping popup message: shown again after each second.
    Instance& popupLoop = Add();
    Configure(popupLoop.effect, 1, 0, true);
    char popupLoopName[] = "Stretch your legs";
    popupLoop.effect.Dispatch(effSetProgramName, 0, 0, popupLoopName);
    // F: a record from a hostile chunk: out-of-range format, channel,
    // number and value are clamped where the event is built.
    Instance& hostile = Add();
    hostile.effect.Dispatch(effSetProgram, 0, 7);
    Record record{};
    std::memcpy(record.name, "hostile", 8);
    record.startSeconds = record.seconds = 1;
    record.format = 7;
    record.channel = 99;
    record.number = 1000;
    record.value = -1;
    ASSERT_EQ(hostile.effect.SetChunk(Bytes(record), true), 1);

    AudioPump pump(Records(instances));
    for (Instance* i : {&cc, &cleared, &popup, &note, &popupLoop, &hostile}) {
        i->effect.SetParameter(8, 1.0f);
        EXPECT_TRUE(Running(i->effect));
    }
    cleared.effect.SetParameter(15, 0.0f);

    const bool done = cc.host.WaitUntil(
        [&] {
            return !Running(cc.effect) && !Running(cleared.effect) && !Running(popup.effect) &&
                   !Running(hostile.effect) && note.host.SentEvents().size() >= 3;
        },
        15000);
    ASSERT_TRUE(done) << "cc " << Running(cc.effect) << " cleared " << Running(cleared.effect) << " popup "
                      << Running(popup.effect) << " hostile " << Running(hostile.effect) << " note events "
                      << note.host.SentEvents().size() << " stderr:\n"
                      << errors.Text();

    // The looping ones still run.
    EXPECT_TRUE(Running(note.effect));
    EXPECT_TRUE(Running(popupLoop.effect));
    note.effect.SetParameter(8, 0.0f);
    popupLoop.effect.SetParameter(8, 0.0f);
    // Let the audio thread send whatever the stops left queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pump.Stop();

    // A: exactly one event, alone in its block, at the block's start; the
    // set time is back and parameter 8 is off.
    const auto blocks = cc.host.CallsOf(audioMasterProcessEvents);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].events.size(), 1u);
    EXPECT_EQ(BytesOf(blocks[0].events[0]), (Midi3{0xB3, 7, 100}));
    EXPECT_EQ(blocks[0].events[0].deltaFrames, 0);
    EXPECT_EQ(blocks[0].events[0].type, kVstMidiType);
    EXPECT_EQ(blocks[0].events[0].byteSize, 24);
    EXPECT_EQ(LiveTime(cc.effect), "0:00:01");
    EXPECT_EQ(cc.effect.ParameterDisplay(8), "Off");

    // B: one event, then it ended.
    EXPECT_EQ(BytesOf(cleared.host.SentEvents()), (std::vector<Midi3>{{0xB1, 20, 30}}));
    EXPECT_EQ(LiveTime(cleared.effect), "0:00:00");

    // C: no MIDI, set time back.
    EXPECT_TRUE(popup.host.SentEvents().empty());
    EXPECT_EQ(LiveTime(popup.effect), "0:00:01");

    // D: note on, note off (velocity 0), note on ... alternating; stopping
    // during a note still sends its note off.
    const std::vector<Midi3> notes = BytesOf(note.host.SentEvents());
    ASSERT_GE(notes.size(), 3u);
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes[i], (i % 2 == 0 ? Midi3{0x90, 60, 63} : Midi3{0x80, 60, 0})) << "event " << i;
    EXPECT_EQ(notes.size() % 2, 0u) << "a note on without its note off";
    EXPECT_EQ(LiveTime(note.effect), "0:00:01");

    // E: no MIDI from a popup reminder.
    EXPECT_TRUE(popupLoop.host.SentEvents().empty());

    // F: channel 15, number 127, value 0, as a control change.
    EXPECT_EQ(BytesOf(hostile.host.SentEvents()), (std::vector<Midi3>{{0xBF, 127, 0}}));
}

// One real second: 1:00:00 becomes 0:59:59, and a record with times out of
// range counts from the clamped time. A stop restores the set time at once
// and no tick follows it.
TEST_F(CountdownTest, FirstSecondAndStop) {
    Instance& hour = Add();
    hour.effect.Dispatch(effSetProgram, 0, 0);  // "Save Project !!!", 1:00:00
    ASSERT_EQ(LiveTime(hour.effect), "1:00:00");

    Instance& hostile = Add();
    hostile.effect.Dispatch(effSetProgram, 0, 7);
    Record record{};
    std::memcpy(record.name, "times out of range", 19);
    record.startHours = record.hours = INT32_MAX;
    record.startMinutes = record.minutes = -7;
    record.startSeconds = record.seconds = 1000;
    record.format = 2;
    ASSERT_EQ(hostile.effect.SetChunk(Bytes(record), true), 1);
    EXPECT_EQ(LiveTime(hostile.effect), "99:00:59");

    // Each instance counts on the worker it was created with.
    const int before = ThreadCount();
    hour.effect.SetParameter(8, 1.0f);
    hostile.effect.SetParameter(8, 1.0f);
    EXPECT_EQ(ThreadCount(), before);

    ASSERT_TRUE(hour.host.WaitUntil(
        [&] { return LiveTime(hour.effect) == "0:59:59" && LiveTime(hostile.effect) == "99:00:58"; }, 5000))
        << LiveTime(hour.effect) << " " << LiveTime(hostile.effect);
    EXPECT_TRUE(Running(hour.effect));

    hour.effect.SetParameter(8, 0.0f);
    hostile.effect.SetParameter(8, 0.0f);
    // Off and back to the set time when the call returns; no tick after it.
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_EQ(LiveTime(hour.effect), "1:00:00");
    EXPECT_EQ(LiveTime(hostile.effect), "99:00:59");
    EXPECT_FALSE(Running(hour.effect));

    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(LiveTime(hour.effect), "1:00:00");
    EXPECT_EQ(LiveTime(hostile.effect), "99:00:59");
    EXPECT_FALSE(Running(hour.effect));
}

// No countdown event reaches the host after a stop has returned, not even
// one that was queued before it and waits for the next audio block (here the
// plug-in is suspended, so the blocks send nothing until it resumes). A
// note on that is held back takes its note off with it.
TEST_F(CountdownTest, NoEventGoesOutAfterTheStop) {
    Instance& cc = Add();
    Configure(cc.effect, 1, 2, true);
    Instance& note = Add();
    Configure(note.effect, 1, 1, true);
    std::vector<float> left(64), right(64), outLeft(64), outRight(64);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (Instance* i : {&cc, &note}) {
        i->effect.Suspend();
        i->effect.SetParameter(8, 1.0f);
    }
    // Past the first expiry (at one second), before the note's off (1.5 s).
    std::this_thread::sleep_for(std::chrono::milliseconds(1250));
    for (Instance* i : {&cc, &note}) {
        EXPECT_TRUE(Running(i->effect));
        i->effect.SetParameter(8, 0.0f);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (Instance* i : {&cc, &note}) {
        i->effect.Resume();
        for (int block = 0; block < 3; ++block) i->effect.Record()->processReplacing(i->effect.Record(), inputs, outputs, 64);
    }
    EXPECT_TRUE(cc.host.SentEvents().empty()) << BytesOf(cc.host.SentEvents()).size() << " events";
    EXPECT_TRUE(note.host.SentEvents().empty()) << BytesOf(note.host.SentEvents()).size() << " events";

    // A reminder that is not stopped still sends what it queued while the
    // plug-in was suspended.
    note.effect.Suspend();
    Configure(note.effect, 1, 2, false, 4, 5, 6);
    note.effect.SetParameter(8, 1.0f);
    ASSERT_TRUE(note.host.WaitUntil([&] { return !Running(note.effect); }, 5000));
    note.effect.Resume();
    note.effect.Record()->processReplacing(note.effect.Record(), inputs, outputs, 64);
    EXPECT_EQ(BytesOf(note.host.SentEvents()), (std::vector<Midi3>{{0xB4, 5, 6}}));
}

TEST_F(CountdownTest, NothingToCountDoesNotStart) {
    Instance& instance = Add();
    Effect& effect = instance.effect;
    effect.Dispatch(effSetProgram, 0, 7);
    SetTime(effect, 0, 0, 0);
    const int before = ThreadCount();
    effect.SetParameter(8, 1.0f);
    EXPECT_FALSE(Running(effect));
    EXPECT_EQ(effect.ParameterDisplay(8), "Off");
    EXPECT_EQ(SettledThreadCount(before), before);

    // A zero live time is no reason not to start: starting reloads it from
    // the set time.
    effect.SetParameter(15, Sixtieth(5));
    effect.SetParameter(8, 1.0f);
    EXPECT_TRUE(Running(effect));
    EXPECT_EQ(LiveTime(effect), "0:00:05");
    EXPECT_EQ(ThreadCount(), before);
    effect.SetParameter(8, 0.0f);
    EXPECT_EQ(SettledThreadCount(before), before);
}

// Every way of stopping ends the count before the call returns (the
// sleeping worker is woken, not left to notice up to a second later), turns
// parameter 8 off and shows the set time of the program then current. The
// instance has one countdown worker from its creation to its close; starts
// and stops create and join no thread.
struct StopCase {
    const char* name;
    const char* liveAfter;
};

// Printed by name: the bytes of the record include padding.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class CountdownStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(CountdownStopTest, EndsTheCountAtOnce) {
    const StopCase& c = GetParam();
    PluginLibrary library{PluginPath()};
    ASSERT_TRUE(library.Loaded()) << library.Error();
    Host host;
    const int withoutInstance = ThreadCount();
    Effect effect = library.Instantiate(host);
    ASSERT_TRUE(effect);
    effect.Resume();

    // The chunks restored below: program 7 set to 0:02:03 (live 0:00:07).
    effect.Dispatch(effSetProgram, 0, 7);
    SetTime(effect, 0, 2, 3);
    effect.SetParameter(0, 0.0f);
    effect.SetParameter(1, 0.0f);
    effect.SetParameter(2, Sixtieth(7));
    const std::vector<unsigned char> program = effect.GetChunk(true);
    const std::vector<unsigned char> bank = effect.GetChunk(false);

    SetTime(effect, 0, 1, 0);
    const int before = ThreadCount();
    EXPECT_EQ(before, withoutInstance + 1) << "one countdown worker per instance";
    effect.SetParameter(8, 1.0f);
    ASSERT_TRUE(Running(effect));
    ASSERT_EQ(ThreadCount(), before);

    const std::string name = c.name;
    if (name == "parameter8") {
        effect.SetParameter(8, 0.0f);
    } else if (name == "program") {
        effect.Dispatch(effSetProgram, 0, 1);  // "Coffee is ready.", 0:05:00
    } else if (name == "programChunk") {
        ASSERT_EQ(effect.SetChunk(program, true), 1);
    } else if (name == "bankChunk") {
        ASSERT_EQ(effect.SetChunk(bank, false), 1);
    } else if (name == "close") {
        effect.Close();
        // The worker is joined.
        EXPECT_EQ(SettledThreadCount(withoutInstance), withoutInstance);
        return;
    }
    EXPECT_EQ(SettledThreadCount(before), before);
    EXPECT_FALSE(Running(effect));
    EXPECT_EQ(LiveTime(effect), c.liveAfter);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(effect.GetParameter(i), effect.GetParameter(13 + i)) << i;
}

INSTANTIATE_TEST_SUITE_P(EveryStop, CountdownStopTest,
                         ::testing::Values(StopCase{"parameter8", "0:01:00"}, StopCase{"program", "0:05:00"},
                                           StopCase{"programChunk", "0:02:03"}, StopCase{"bankChunk", "0:02:03"},
                                           StopCase{"close", ""}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Instances closed while they count, at different moments: just started,
// mid-sleep, in the half second of a note, and as the countdown ends
// itself. Under AddressSanitizer a thread left touching a freed instance
// shows here.
TEST(CountdownCloseTest, ClosingInstancesWhileTheyCount) {
    PluginLibrary library{PluginPath()};
    ASSERT_TRUE(library.Loaded()) << library.Error();
    const int before = ThreadCount();

    for (int round = 0; round < 20; ++round) {
        Host host;
        Effect effect = library.Instantiate(host);
        ASSERT_TRUE(effect);
        effect.Resume();
        effect.Dispatch(effSetProgram, 0, round % 7);
        effect.SetParameter(8, 1.0f);
        if (round % 4 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(round));
        effect.Close();
        EXPECT_EQ(SettledThreadCount(before), before) << "round " << round;
    }

    // Closed during the note's half second, and around the end of a
    // one-second reminder that stops itself.
    std::vector<std::unique_ptr<Instance>> instances;
    for (int format : {1, 2}) {
        instances.push_back(std::make_unique<Instance>(library));
        Effect& effect = instances.back()->effect;
        ASSERT_TRUE(effect);
        Configure(effect, 1, format, false);
        effect.SetParameter(8, 1.0f);
    }
    {
        AudioPump pump(Records(instances));
        ASSERT_TRUE(instances[0]->host.WaitUntil([&] { return !instances[0]->host.SentEvents().empty(); }, 5000));
        pump.Stop();
    }
    instances[0]->effect.Close();  // the note on is out, its note off not yet
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    instances[1]->effect.Close();
    EXPECT_EQ(SettledThreadCount(before), before);
}

// Parameters and programs through the record.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "LoadedEffectTest.h"
#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

// Each test gets a freshly loaded and instantiated effect from LoadedEffectTest's SetUp.
class ParameterTest : public LoadedEffectTest {};

}  // namespace

// The nine parameters have names and empty labels; indices past either end get the name "empty"
// and an empty display.
TEST_F(ParameterTest, NamesLabelsAndTheUnknownIndex) {
    const char* names[] = {"OP: Hours",        "OP: Minutes",     "OP: Seconds",    "OP: Loop",      "OP: Message Format",
                           "OP: MIDI Channel", "OP: MIDI Number", "OP: MIDI Value", "AC: Start/Stop"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(effect.ParameterName(i), names[i]);
        EXPECT_EQ(effect.ParameterLabel(i), "");
    }
    EXPECT_EQ(effect.ParameterName(9), "empty");
    EXPECT_EQ(effect.ParameterName(-1), "empty");
    EXPECT_EQ(effect.ParameterDisplay(9), "");
    EXPECT_EQ(effect.ParameterDisplay(100), "");
}

TEST_F(ParameterTest, FactoryProgramZeroDisplays) {
    // "Save Project !!!": 1:00:00, loop on, popup, channel 0, note 60, value 63.
    const char* expected[] = {"1", "0", "0", "On", "Message", "0", "60", "63", "Off"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(effect.ParameterDisplay(i), expected[i]) << "parameter " << i;
}

// The index, the normalized value sent, the display expected afterwards, and the value
// getParameter must then report.
struct MappingCase {
    VstInt32 index;
    float value;
    const char* display;
    float reported;  // what getParameter answers afterwards
};

TEST_F(ParameterTest, MappingAndDisplay) {
    // The expected numbers follow one pattern, a value scaled to the parameter's range and rounded
    // to a stored integer: 0.5 on hours gives 49.5, which becomes 50, reported as 50 * (1/99). The
    // format has three choices (0.24 gives Message, 0.25 Note, 0.75 CC), and the loop turns on
    // only above 0.5.
    const MappingCase cases[] = {
        {0, 1.0f, "99", 99.0f * (1.0f / 99.0f)},
        {0, 0.5f, "50", 50.0f * (1.0f / 99.0f)},  // 49.5 rounds up
        {1, 1.0f, "59", 59.0f * (1.0f / 59.0f)},
        {2, 30.0f / 59.0f, "30", 30.0f * (1.0f / 59.0f)},
        {4, 0.25f, "Note", 0.5f},
        {4, 0.24f, "Message", 0.0f},
        {4, 0.75f, "CC", 1.0f},
        {5, 1.0f, "15", 15.0f * (1.0f / 15.0f)},
        {5, 0.0f, "0", 0.0f},
        {6, 1.0f, "127", 127.0f * (1.0f / 127.0f)},
        {7, 64.0f / 127.0f, "64", 64.0f * (1.0f / 127.0f)},
        {3, 0.5f, "Off", 0.0f},
        {3, 0.51f, "On", 1.0f},
    };
    for (const MappingCase& c : cases) {
        effect.SetParameter(c.index, c.value);
        EXPECT_EQ(effect.ParameterDisplay(c.index), c.display) << "index " << c.index << " value " << c.value;
        // Exact float equality, which is why the reported values are written as n times 1/range:
        // n/range need not be the same float.
        EXPECT_EQ(effect.GetParameter(c.index), c.reported) << "index " << c.index << " value " << c.value;
    }
}

TEST_F(ParameterTest, StoredIntegersSurviveTheRoundTrip) {
    // Feeding the reported value back in must land on the same integer for every second from 0 to
    // 59.
    for (int seconds = 0; seconds <= 59; ++seconds) {
        effect.SetParameter(2, seconds / 59.0f);
        const float reported = effect.GetParameter(2);
        effect.SetParameter(2, reported);
        EXPECT_EQ(effect.ParameterDisplay(2), std::to_string(seconds));
    }
}

TEST_F(ParameterTest, OutOfRangeAndNonNumbersChangeNothing) {
    // Values above 1, below 0, NaN and both infinities must leave parameter 6 as it was.
    effect.SetParameter(6, 0.5f);
    const std::string before = effect.ParameterDisplay(6);
    for (float bad : {1.0001f, -0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
        effect.SetParameter(6, bad);
    EXPECT_EQ(effect.ParameterDisplay(6), before);
    for (VstInt32 index : {9, 16, 17, 21, 255, -5, 100000}) effect.SetParameter(index, 1.0f);
    // Writes to unknown indices are ignored and reads of them answer 0; 10 and 13 to 15 are left
    // out because they are internal parameters that hold values.
    for (VstInt32 index : {9, 11, 12, 16, 18, 19, 20, -5}) EXPECT_EQ(effect.GetParameter(index), 0.0f) << index;
}

// Indices 13 to 15 hold the program's set time and read back through the same integer scaling;
// switching to program 1 and back loads the live time 0 to 2 from that set time, 2:03:04.
TEST_F(ParameterTest, InternalIndicesReachTheProgram) {
    effect.SetParameter(13, 2.0f / 99.0f);
    effect.SetParameter(14, 3.0f / 59.0f);
    effect.SetParameter(15, 4.0f / 59.0f);
    effect.SetParameter(10, 0.5f);
    EXPECT_EQ(std::lround(effect.GetParameter(13) * 99), 2);
    EXPECT_EQ(std::lround(effect.GetParameter(14) * 59), 3);
    EXPECT_EQ(std::lround(effect.GetParameter(15) * 59), 4);
    EXPECT_EQ(effect.GetParameter(10), 0.5f);
    // Changing program reloads the live time from the set time of the new
    // program; coming back reloads this one's.
    effect.Dispatch(effSetProgram, 0, 1);
    effect.Dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(effect.ParameterDisplay(0), "2");
    EXPECT_EQ(effect.ParameterDisplay(1), "3");
    EXPECT_EQ(effect.ParameterDisplay(2), "4");
}

TEST_F(ParameterTest, FactoryProgramNames) {
    const char* names[] = {"Save Project !!!", "Coffee is ready.", "TV Show started.", "Telephone call !",
                           "Guests about to arrive !", "E = MC\xB2", "\xAB\xAB \xA9 \xBB\xBB"};
    for (int i = 0; i < 7; ++i) {
        VstIntPtr answer = 0;
        EXPECT_EQ(effect.ProgramNameIndexed(i, &answer), names[i]);
        EXPECT_EQ(answer, 1);
    }
    // Unnamed programs are numbered from 1 with three digits, so index 7 shows as 008 and 127 as
    // 128.
    EXPECT_EQ(effect.ProgramNameIndexed(7), "008 - empty preset");
    EXPECT_EQ(effect.ProgramNameIndexed(9), "010 - empty preset");
    EXPECT_EQ(effect.ProgramNameIndexed(99), "100 - empty preset");
    EXPECT_EQ(effect.ProgramNameIndexed(127), "128 - empty preset");
    VstIntPtr answer = 1;
    effect.ProgramNameIndexed(128, &answer);
    // Index 128 and -1 fall outside the 128 programs and set the answer to 0.
    EXPECT_EQ(answer, 0);
    effect.ProgramNameIndexed(-1, &answer);
    EXPECT_EQ(answer, 0);
}

TEST_F(ParameterTest, FactoryTimesAndDefaults) {
    struct Times {
        int program;
        const char *hours, *minutes, *seconds, *loop;
    };
    const Times times[] = {{0, "1", "0", "0", "On"},  {1, "0", "5", "0", "Off"}, {2, "0", "30", "0", "Off"},
                           {3, "0", "15", "0", "Off"}, {4, "3", "0", "0", "Off"}, {5, "1", "1", "1", "Off"},
                           {6, "7", "4", "7", "Off"},  {7, "0", "0", "10", "Off"}, {127, "0", "0", "10", "Off"}};
    // Each program change loads its time and loop, while format, note, value and the internal
    // index 10 come back at their defaults; programs from 7 up share 0:00:10.
    for (const Times& t : times) {
        effect.Dispatch(effSetProgram, 0, t.program);
        EXPECT_EQ(effect.ParameterDisplay(0), t.hours) << t.program;
        EXPECT_EQ(effect.ParameterDisplay(1), t.minutes) << t.program;
        EXPECT_EQ(effect.ParameterDisplay(2), t.seconds) << t.program;
        EXPECT_EQ(effect.ParameterDisplay(3), t.loop) << t.program;
        EXPECT_EQ(effect.ParameterDisplay(4), "Message");
        EXPECT_EQ(effect.ParameterDisplay(6), "60");
        EXPECT_EQ(effect.ParameterDisplay(7), "63");
        EXPECT_EQ(effect.GetParameter(10), 1.0f) << "large popup";
    }
}

TEST_F(ParameterTest, ProgramNamesAreCutAt47Characters) {
    std::string sixty(60, 'x');
    // Sixty letters cycling A to Z, so any cut shows exactly where it happened.
    for (int i = 0; i < 60; ++i) sixty[i] = static_cast<char>('A' + i % 26);
    effect.Dispatch(effSetProgram, 0, 12);
    effect.Dispatch(effSetProgramName, 0, 0, sixty.data());
    EXPECT_EQ(effect.ProgramName(), sixty.substr(0, 47));
    EXPECT_EQ(effect.ProgramNameIndexed(12), sixty.substr(0, 47));
    char renamed[] = "Tea";
    // A shorter rename replaces the whole name, leaving nothing of the longer one.
    effect.Dispatch(effSetProgramName, 0, 0, renamed);
    EXPECT_EQ(effect.ProgramName(), "Tea");
}

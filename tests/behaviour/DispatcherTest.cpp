// Every answer of the dispatcher, as a host sees it.

#include <gtest/gtest.h>

#include <cstring>

#include "LoadedEffectTest.h"
#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

// Inherits the loaded instance effect and its host from LoadedEffectTest.
class DispatcherTest : public LoadedEffectTest {};

// One dispatcher call, sent with a null pointer, and the value it must return.
struct Answer {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    VstIntPtr expected;
};

}  // namespace

TEST_F(DispatcherTest, FixedAnswers) {
    // Unknown opcodes 77, 1000 and -1 answer 0 like the ignored known ones; a few entries echo or
    // confirm their input, for example effSetTotalSampleToProcess returns the 48000 it was given.
    const Answer answers[] = {
        {effOpen, 0, 0, 0},
        {effGetProgram, 0, 0, 0},
        {effGetVu, 0, 0, 0},
        {effSetSampleRate, 0, 0, 0},
        {effSetBlockSize, 0, 512, 0},
        {effEditDraw, 0, 0, 0},
        {effEditMouse, 0, 0, 0},
        {effEditKey, 0, 0, 0},
        {effEditIdle, 0, 0, 0},
        {effEditTop, 0, 0, 0},
        {effEditSleep, 0, 0, 0},
        {effIdentify, 0, 0, VstFourCC('N', 'v', 'E', 'f')},
        {effCanBeAutomated, 0, 0, 1},
        {effCanBeAutomated, 8, 0, 1},
        {effString2Parameter, 0, 0, 0},
        {effGetNumProgramCategories, 0, 0, 1},
        {effCopyProgram, 1, 0, 0},
        {effConnectInput, 0, 1, 1},
        {effConnectOutput, 1, 0, 1},
        {effGetInputProperties, 0, 0, 0},
        {effGetOutputProperties, 1, 0, 0},
        {effGetPlugCategory, 0, 0, 2},
        {effGetCurrentPosition, 0, 0, 0},
        {effGetDestinationBuffer, 0, 0, 0},
        {effOfflineNotify, 0, 0, 0},
        {effOfflinePrepare, 0, 0, 0},
        {effOfflineRun, 0, 0, 0},
        {effProcessVarIo, 0, 0, 0},
        {effSetSpeakerArrangement, 0, 0, 0},
        {effSetBlockSizeAndSampleRate, 0, 256, 1},
        {effSetBypass, 0, 1, 0},
        {effGetErrorText, 0, 0, 0},
        {effGetVendorVersion, 0, 0, 100},
        {effVendorSpecific, 0, 0, 0},
        {effGetTailSize, 0, 0, 0},
        {effIdle, 0, 0, 0},
        {effGetIcon, 0, 0, 0},
        {effSetViewPosition, 10, 10, 0},
        {effGetParameterProperties, 0, 0, 0},
        {effKeysRequired, 0, 0, 1},
        {effGetVstVersion, 0, 0, 2300},
        {effEditKeyDown, 'a', 0, -1},
        {effEditKeyUp, 'a', 0, -1},
        {effEditSetKnobMode, 0, 2, 0},
        {effGetMidiProgramName, 0, 0, 0},
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effGetMidiProgramCategory, 0, 0, 0},
        {effHasMidiProgramsChanged, 0, 0, 0},
        {effGetMidiKeyName, 0, 0, 0},
        {effBeginSetProgram, 0, 0, 0},
        {effEndSetProgram, 0, 0, 0},
        {effShellGetNextPlugin, 0, 0, 0},
        {effStartProcess, 0, 0, 0},
        {effStopProcess, 0, 0, 0},
        {effSetTotalSampleToProcess, 0, 48000, 48000},
        {effSetPanLaw, 0, 0, 0},
        {effBeginLoadBank, 0, 0, 0},
        {effBeginLoadProgram, 0, 0, 0},
        {77, 0, 0, 0},
        {1000, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    for (const Answer& answer : answers) {
        // The message names the opcode, so a failure points at its entry.
        EXPECT_EQ(effect.Dispatch(answer.opcode, answer.index, answer.value), answer.expected)
            << "opcode " << answer.opcode;
    }
}

TEST_F(DispatcherTest, IdentityStrings) {
    // StringOf stores the dispatcher's return value here.
    VstIntPtr answer = 0;
    EXPECT_EQ(effect.StringOf(effGetEffectName, &answer), "Vornix");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(effect.StringOf(effGetProductString, &answer), "Vornix");
    EXPECT_EQ(answer, 1);
    const std::string vendor = effect.StringOf(effGetVendorString, &answer);
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(vendor.empty());
    // The vendor string may vary, but it must be non-empty and at most 15 characters.
    EXPECT_LE(vendor.size(), 15u);
}

TEST_F(DispatcherTest, CanDoAnswersExactlyOneForItsFiveCapabilities) {
    for (const char* yes :
         {"sendVstMidiEvent", "sendVstEvents", "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo"})
        EXPECT_EQ(effect.CanDo(yes), 1) << yes;
    // Matching is exact: an extra character, a wrong case, a truncation or the empty string all
    // get -1, and so does a null pointer.
    for (const char* no : {"sendVstMidiEventX", "offline", "", "SendVstEvents", "receiveVstTimeInf", "bypass"})
        EXPECT_EQ(effect.CanDo(no), -1) << no;
    EXPECT_EQ(effect.Dispatch(effCanDo, 0, 0, nullptr), -1);
}

TEST_F(DispatcherTest, EditorRectangleBeforeAnyOpen) {
    ERect* rect = nullptr;
    // The rectangle pointer is written through ptr and also returned as the answer.
    const VstIntPtr answer = effect.Dispatch(effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(answer, reinterpret_cast<VstIntPtr>(rect));
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 125);
    EXPECT_EQ(rect->right, 360);
    // With no place to write the pointer, the answer is 0.
    EXPECT_EQ(effect.Dispatch(effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(DispatcherTest, EditorOpenWithoutWindowIsRefused) {
    // A null parent window cannot host an editor, so the open is refused.
    EXPECT_EQ(effect.Dispatch(effEditOpen, 0, 0, nullptr), 0);
}

TEST_F(DispatcherTest, SpeakerArrangementPointersAreCleared) {
    // Non-null marker values prove that the call clears both pointers; value carries the address
    // of the input pointer.
    void* input = reinterpret_cast<void*>(0x1);
    void* output = reinterpret_cast<void*>(0x2);
    EXPECT_EQ(effect.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output), 0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

TEST_F(DispatcherTest, ResumeAsksForTheDirectoryOnceAndForEventsEveryTime) {
    // The directory is asked for on the first resume only, while wantMidi is sent with value 1 on
    // every resume.
    host.Script().directory = "/home/user/.vst/vornix.so";
    effect.Resume();
    effect.Suspend();
    effect.Resume();
    EXPECT_EQ(host.Count(audioMasterGetDirectory), 1u);
    const auto wants = host.CallsOf(audioMasterWantMidi);
    ASSERT_EQ(wants.size(), 2u);
    for (const HostCall& call : wants) EXPECT_EQ(call.value, 1);
}

TEST_F(DispatcherTest, ProgramOpcodesIgnoreOutOfRangeNumbers) {
    effect.Dispatch(effSetProgram, 0, 5);
    EXPECT_EQ(effect.Dispatch(effGetProgram), 5);
    // Numbers 128, -1 and 1 << 20 fall outside 0 to 127 and leave program 5 current.
    effect.Dispatch(effSetProgram, 0, 128);
    effect.Dispatch(effSetProgram, 0, -1);
    effect.Dispatch(effSetProgram, 0, 1 << 20);
    EXPECT_EQ(effect.Dispatch(effGetProgram), 5);
}

TEST_F(DispatcherTest, NullTextPointersAreIgnored) {
    // Each call must return without writing through the null pointer.
    for (VstInt32 opcode : {effGetParamLabel, effGetParamDisplay, effGetParamName, effGetProgramName,
                            effSetProgramName, effGetEffectName, effGetVendorString, effGetProductString})
        effect.Dispatch(opcode, 0, 0, nullptr);
    // Without a buffer no name is written, and the current name stays the factory one.
    EXPECT_EQ(effect.Dispatch(effGetProgramNameIndexed, 0, 0, nullptr), 0);
    EXPECT_EQ(effect.ProgramName(), "Save Project !!!");
}

// Close goes through the record's dispatcher and answers 1.
TEST_F(DispatcherTest, CloseThroughTheRecordAnswersOne) { EXPECT_EQ(effect.Close(), 1); }

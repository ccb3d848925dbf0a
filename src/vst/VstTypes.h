/*
 * Declares the binary interface between a host and a plug-in: the callback pointer types, the
 * records passed through them, and the opcode and flag numbers. The host gets an AEffect from the
 * entry point and drives it through dispatcher with VstEffectOpcodes and through the audio and
 * parameter function pointers. The plug-in calls back through audioMasterCallback with
 * VstHostOpcodes, and MIDI travels as a VstEvents block of pointers to 32-byte event records. The
 * static_asserts at the end stop the build if any record's layout drifts from the expected sizes
 * on either word size.
 */
#pragma once
// Our own declarations of the VST 2.3 binary interface: the records a host
// and a plug-in exchange, the opcode numbers and the flag bits. Written from
// the published behaviour of the interface; sized for both word sizes (the
// dispatcher's value and answer are pointer-sized, everything else 32-bit).

#include <cstddef>
#include <cstdint>

using VstInt32 = std::int32_t;
using VstInt16 = std::int16_t;
using VstIntPtr = std::intptr_t;

// Forward declared because every callback type below takes an AEffect* before the record itself is
// defined.
struct AEffect;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// Four characters packed with the first one in the most significant byte.
constexpr VstInt32 VstFourCC(char a, char b, char c, char d) {
    // Each char goes through unsigned char first so that a byte of 0x80 or above cannot
    // sign-extend and flood the upper bits; for example, 'A','B','C','D' gives 0x41424344.
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kEffectMagic = VstFourCC('V', 's', 't', 'P');

// The record the host receives from the entry point.
struct AEffect {
    // Only 32 bits, yet the next field is a pointer, so on 64-bit builds four bytes of padding
    // follow it (see the offsetof check below).
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;  // the host's; never touched by the plug-in
    VstIntPtr resvd2;  // the host's; never touched by the plug-in
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;  // back pointer to the owning effect object
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    // Overwrites the outputs instead of adding to them as process does; the host sees it as an
    // option through effFlagsCanReplacing.
    AEffectProcessProc processReplacing;
    // Pads the record to its fixed size; the size check at the end of the file depends on these 60
    // bytes.
    char future[60];
};

// Bits 6 and 7 are left unassigned, so the values are written out rather than counted; several are
// combined into AEffect::flags.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,
    effFlagsExtHasBuffer = 1 << 11,
};

// Opcodes the host sends through the effect's dispatcher.
enum VstEffectOpcodes : VstInt32 {
    // Only effOpen is numbered; every later value comes from its position, so inserting or
    // removing an entry renumbers everything after it and breaks the binary interface. The notes
    // at 25 and 76 mark the expected positions.
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effProcessEvents,  // 25: first opcode of the 2.x extensions
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effEditSetKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,  // 76: the last opcode of the 2.3 interface
};

// Opcodes the plug-in sends to the host callback.
enum VstHostOpcodes : VstInt32 {
    // Written out one by one because value 5 is skipped; with implicit numbering, every entry
    // after audioMasterPinConnected would shift down by one.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,
    audioMasterGetChunkFile = 48,
    audioMasterGetInputSpeakerArrangement = 49,
};

enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
};

enum VstEventTypes : VstInt32 {
    // Counting starts at 1, so kVstSysExType is 6; type 0 is not a valid event.
    kVstMidiType = 1,
    kVstAudioType,
    kVstVideoType,
    kVstParameterType,
    kVstTriggerType,
    kVstSysExType,
};

// Every event record is 32 bytes: a common head and 16 bytes of payload.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;  // bytes after the first two fields (24 for MIDI)
    VstInt32 deltaFrames;
    VstInt32 flags;
    // Four 32-bit head fields (16 bytes) plus this 16-byte payload make up the 32 bytes.
    char data[16];
};

// Shares VstEvent's four head fields at the same offsets, so a VstEvent* whose type is
// kVstMidiType can be read as this record: 24 head bytes, 4 midiData bytes and 4 single chars, 32
// in all.
struct VstMidiEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A block of events; the pointer array really extends past its declared two.
struct VstEvents {
    // A count of pointers that the reader takes from the sender; nothing in the record bounds it
    // against the storage that actually follows.
    VstInt32 numEvents;
    VstIntPtr reserved;
    // A sender with n events allocates sizeof(VstEvents) plus n pointer slots and indexes events
    // past 1.
    VstEvent* events[2];
};

// Sixteen-bit edges limit each coordinate to -32768 through 32767.
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// Adds up to 128 bytes: 64 + 4 + 4 + 8 + 48.
struct VstPinProperties {
    // Fixed storage; whoever fills it must fit the text and its terminator into 64 bytes.
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

// Where the host's transport stands, answered to audioMasterGetTime. Only
// the fields whose bit is set in `flags` are valid (the first two always are).
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// Bits 4 and 5 are unassigned. Bits 8 through 15 gate the fields: for example, tempo is meaningful
// only with kVstTempoValid, and the cycle bounds only with kVstCyclePosValid.
enum VstTimeInfoFlags : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// What audioMasterGetCurrentProcessLevel answers.
enum VstProcessLevels : VstInt32 {
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,
    kVstProcessLevelRealtime,
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline,
};

// Incomplete types, so they can only be passed as pointers, such as the dispatcher's ptr argument;
// no code here reads their contents.
struct VstSpeakerArrangement;
struct VstVariableIo;
struct VstParameterProperties;
struct MidiProgramName;
struct MidiProgramCategory;
struct MidiKeyName;
struct VstFileSelect;
struct VstSpeakerProperties;
struct VstAudioFile;
struct VstOfflineTask;
// Counted from 0 through 6 in declaration order.
enum VstOfflineOption : VstInt32 { kVstOfflineAudio = 0, kVstOfflinePeaks, kVstOfflineParameter, kVstOfflineMarker, kVstOfflineCursor, kVstOfflineSelection, kVstOfflineQueryFiles };

static_assert(sizeof(VstEvent) == 32, "event records are 32 bytes");
static_assert(sizeof(VstMidiEvent) == 32, "MIDI event records are 32 bytes");
static_assert(sizeof(ERect) == 8, "ERect is four 16-bit values");
// 8 × 8 + 6 × 4 = 88, which is already a multiple of 8, so no trailing padding is added.
static_assert(sizeof(VstTimeInfo) == 88, "eight doubles and six 32-bit fields, no padding on either word size");
// Offset 8 on 64-bit builds (4 bytes of magic, then 4 of padding) and offset 4 on 32-bit builds.
static_assert(offsetof(AEffect, dispatcher) == sizeof(void*), "dispatcher follows magic, pointer-aligned");
// 64-bit trace: magic and padding 8, four procs 40, four counts 56, flags and padding 64, two
// reserved 80, three ints 92, ioRatio 96, object and user 112, uniqueID and version 120,
// processReplacing 128, future 188, rounded up to 192. The 32-bit trace reaches 144 with no
// padding.
static_assert(sizeof(AEffect) == (sizeof(void*) == 8 ? 192 : 144), "AEffect size on this word size");

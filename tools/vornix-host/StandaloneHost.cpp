/*
 * Answers the plug-in's calls to its host. Callback is the static entry point the plug-in calls;
 * it finds the single StandaloneHost through Instance and passes the opcode to Answer. Answer
 * returns fixed facts such as sample rate, block size, strings and capabilities. It forwards
 * automation and MIDI to HostReports, resizes the editor through SizeWindow, and builds the
 * transport record in TimeInfo from the frame count the audio thread advances. Calls arrive from
 * several plug-in threads, which is why the window pointer and frame count are atomics and the
 * time record is per thread.
 */
#include "StandaloneHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "EditorWindow.h"

namespace {

bool HostCanDo(const char* what) {
    // Only these seven capability strings get a yes; a null or unknown string gets 0.
    static const char* const kYes[] = {"sendVstEvents",   "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
                                       "sendVstTimeInfo", "sizeWindow",       "supplyIdle"};
    if (!what) return false;
    for (const char* yes : kYes)
        if (std::strcmp(what, yes) == 0) return true;
    return false;
}

VstIntPtr CopyString(void* ptr, const char* text) {
    if (!ptr) return 0;
    // The buffers for these strings hold 64 bytes.
    std::snprintf(static_cast<char*>(ptr), 64, "%s", text);
    return 1;
}

}  // namespace

StandaloneHost& StandaloneHost::Instance() {
    // The function-local static is built on the first call, and the language makes that one-time
    // construction happen once even when several threads call together.
    static StandaloneHost host;
    return host;
}

VstIntPtr StandaloneHost::Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    try {
        // No exception may unwind into the plug-in's code, so any exception becomes the answer 0.
        return Instance().Answer(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void StandaloneHost::SetPluginPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // For example, /usr/lib/vst/vornix.so gives /usr/lib/vst, vornix.so gives ".", and /vornix.so
    // gives "/".
    directory = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

VstIntPtr StandaloneHost::Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterCurrentId: return 0;
        case audioMasterIdle: return 0;
        case audioMasterAutomate: {
            HostReport report;
            report.kind = HostReport::kAutomate;
            report.index = index;
            report.value = opt;
            reports.Post(report);
            return 0;
        }
        case audioMasterWantMidi: return 1;
        // The pointer refers to a per-thread record that the same thread's next time request
        // overwrites.
        case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(TimeInfo());
        case audioMasterProcessEvents:
            reports.PostEvents(static_cast<const VstEvents*>(ptr));
            return 1;
        case audioMasterNeedIdle: return 1;
        case audioMasterSizeWindow: return SizeWindow(index, value);
        case audioMasterGetSampleRate: return static_cast<VstIntPtr>(kSampleRate);
        case audioMasterGetBlockSize: return kBlockFrames;
        case audioMasterGetCurrentProcessLevel:
            // Only the thread AudioClock marked gets realtime; every other caller is at user
            // level.
            return HostReports::OnAudioThread() ? kVstProcessLevelRealtime : kVstProcessLevelUser;
        case audioMasterGetAutomationState: return 1;  // off: nothing recorded, nothing played
        case audioMasterGetVendorString: return CopyString(ptr, "Vornix Project");
        case audioMasterGetProductString: return CopyString(ptr, "vornix-host");
        case audioMasterGetVendorVersion: return 1000;
        case audioMasterCanDo: return HostCanDo(static_cast<const char*>(ptr)) ? 1 : 0;
        case audioMasterGetLanguage: return 1;  // English
        // The pointer stays valid until SetPluginPath changes directory.
        case audioMasterGetDirectory: return reinterpret_cast<VstIntPtr>(directory.c_str());
        case audioMasterUpdateDisplay: return 1;
        case audioMasterBeginEdit:
            // Nothing is printed on the audio thread, where printing would take stdio's lock in
            // the middle of a block.
            if (!HostReports::OnAudioThread()) std::printf("begin edit %d\n", index);
            return 1;
        case audioMasterEndEdit:
            if (!HostReports::OnAudioThread()) std::printf("end edit %d\n", index);
            return 1;
        default: return 0;
    }
}

// The plug-in asks for another editor size, from whichever of its threads.
VstIntPtr StandaloneHost::SizeWindow(VstInt32 width, VstIntPtr height) {
    EditorWindow* window = editorWindow.load();
    // height is checked here while it is still the wide type, before the cast to int; Resize
    // checks the width and the rest.
    if (!window || height <= 0 || height > 16384 || !window->Resize(width, static_cast<int>(height))) return 0;
    std::printf("size window %dx%d\n", width, static_cast<int>(height));
    return 1;
}

VstTimeInfo* StandaloneHost::TimeInfo() {
    // One record per calling thread: the pointer stays valid for the
    // caller, and two threads asking at once do not write the same record.
    thread_local VstTimeInfo info;
    // The record is cleared on each call, so no field from an earlier answer survives.
    std::memset(&info, 0, sizeof info);
    const double frames = static_cast<double>(framesPlayed.load(std::memory_order_relaxed));
    info.samplePos = frames;
    info.sampleRate = kSampleRate;
    info.nanoSeconds = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    info.tempo = 120.0;
    // Quarter notes at 120 bpm: 110250 frames is 2.5 s, which gives ppqPos 5.0 and, with four
    // beats to a bar, barStartPos 4.0.
    info.ppqPos = frames / kSampleRate * info.tempo / 60.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.barStartPos = std::floor(info.ppqPos / 4.0) * 4.0;
    info.flags = kVstTransportPlaying | kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                 kVstTimeSigValid;
    return &info;
}

#pragma once
// The host side of the interface: the callback handed to the plug-in's
// entry point and what it answers from. One plug-in per process, so the
// callback finds this object without the effect record (the entry point
// calls it before there is one).

#include <atomic>
#include <string>

#include "HostReports.h"
#include "vst/VstTypes.h"

class EditorWindow;

class StandaloneHost {
public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr VstInt32 kBlockFrames = 512;

    static StandaloneHost& Instance();
    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);

    // The folder audioMasterGetDirectory answers: the plug-in's own.
    void SetPluginPath(const std::string& path);
    // The window audioMasterSizeWindow resizes; null while there is none.
    void SetWindow(EditorWindow* window) { editorWindow = window; }

    HostReports& Reports() { return reports; }
    std::atomic<long long>& FramesPlayed() { return framesPlayed; }

private:
    StandaloneHost() = default;
    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    VstIntPtr SizeWindow(VstInt32 width, VstIntPtr height);
    VstTimeInfo* TimeInfo();

    HostReports reports;
    std::atomic<long long> framesPlayed{0};
    std::atomic<EditorWindow*> editorWindow{nullptr};
    std::string directory = ".";
};

#pragma once
// Our test host: loads a plug-in with dlopen, answers its host callback from
// a script, records every call it receives, and drives the effect record the
// way a real host does.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vst/VstTypes.h"

namespace vornix::testhost {

// One call the plug-in made to the host.
struct HostCall {
    AEffect* effect = nullptr;
    VstInt32 opcode = 0;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    void* ptr = nullptr;
    float opt = 0.0f;
    std::string text;                 // the capability asked for with audioMasterCanDo
    std::vector<VstMidiEvent> events;  // copies of what came with audioMasterProcessEvents
    std::thread::id thread;
};

// How the host answers. Data, so that profiles of real hosts are values.
struct HostScript {
    VstIntPtr version = 2400;
    std::string vendor = "Vornix Test Lab";
    std::string product = "Vornix Test Host";
    VstIntPtr vendorVersion = 1000;
    std::map<std::string, VstIntPtr> canDo;  // capabilities not listed answer 0
    std::optional<std::string> directory;    // answer to audioMasterGetDirectory
    VstIntPtr processEventsAnswer = 1;
    // Consulted first; an answer ends the lookup.
    std::function<std::optional<VstIntPtr>(const HostCall&)> custom;
};

class Host {
public:
    explicit Host(HostScript script = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HostScript& Script() { return script; }

    std::vector<HostCall> Calls() const;
    std::vector<HostCall> CallsOf(VstInt32 opcode) const;
    std::size_t Count(VstInt32 opcode) const;
    void ClearCalls();
    // Every MIDI event the plug-in has sent, in order, over all blocks.
    std::vector<VstMidiEvent> SentEvents() const;
    // Waits until `done` holds (checked after every recorded call and at
    // least every 10 ms) or the time is up; answers whether it held.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs) const;

    // The function handed to the plug-in's entry point.
    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);

    // Routes calls of `effect` to this host.
    void Adopt(AEffect* effect);
    void Forget(AEffect* effect);

private:
    VstIntPtr Answer(HostCall& call);

    HostScript script;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<HostCall> calls;
};

// Drives one effect record.
class Effect {
public:
    Effect() = default;
    Effect(AEffect* record, Host* host);
    ~Effect();
    Effect(Effect&& other) noexcept;
    Effect& operator=(Effect&& other) noexcept;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    explicit operator bool() const { return record != nullptr; }
    AEffect* Record() const { return record; }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    void SetParameter(VstInt32 index, float value);
    float GetParameter(VstInt32 index);
    std::string ParameterName(VstInt32 index);
    std::string ParameterDisplay(VstInt32 index);
    std::string ParameterLabel(VstInt32 index);
    std::string ProgramName();
    std::string ProgramNameIndexed(VstInt32 index, VstIntPtr* answer = nullptr);
    std::string StringOf(VstInt32 opcode, VstIntPtr* answer = nullptr);
    VstIntPtr CanDo(const char* capability);

    void Process(float** inputs, float** outputs, VstInt32 frames);
    void ProcessReplacing(float** inputs, float** outputs, VstInt32 frames);
    // Sends MIDI events in one block through effProcessEvents.
    VstIntPtr SendMidi(const std::vector<VstMidiEvent>& events);

    std::vector<unsigned char> GetChunk(bool preset);
    VstIntPtr SetChunk(std::vector<unsigned char> data, bool preset);

    void Resume() { Dispatch(effMainsChanged, 0, 1); }
    void Suspend() { Dispatch(effMainsChanged, 0, 0); }
    // effClose: the record is gone afterwards.
    VstIntPtr Close();

private:
    AEffect* record = nullptr;
    Host* host = nullptr;
};

// A plug-in library opened with dlopen.
class PluginLibrary {
public:
    using EntryPoint = AEffect* (*)(audioMasterCallback);

    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool Loaded() const { return handle != nullptr; }
    const std::string& Error() const { return error; }
    EntryPoint Entry(const char* name = "VSTPluginMain") const;
    // Calls the entry point with the host's callback, as a host does.
    Effect Instantiate(Host& host, const char* entry = "VSTPluginMain");
    // Unloads now (the destructor does it otherwise).
    void Close();

private:
    void* handle = nullptr;
    std::string error;
};

// The plug-in built next to the tests (VORNIX_PLUGIN, or the path compiled in).
std::string PluginPath();

// A MIDI event as a host builds it.
VstMidiEvent MidiEvent(unsigned char status, unsigned char data1, unsigned char data2, VstInt32 byteSize = 24);

// Collects what is written to standard error while it lives.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    std::string Text();  // everything so far

private:
    int saved = -1;
    std::string path;
};

// Runs `body` in a forked child with the given environment changes (a null
// value unsets the variable); answers its exit status (or 128 + signal) and
// what it wrote to standard error. With a timeout, a child still running
// after that many seconds is ended by SIGALRM (status 128 + 14), so a hang
// fails the test instead of freezing it.
struct ChildResult {
    int status = -1;
    std::string errors;
};
ChildResult RunInChild(const std::function<int()>& body,
                       const std::vector<std::pair<std::string, const char*>>& environment = {},
                       unsigned timeoutSeconds = 0);

}  // namespace vornix::testhost

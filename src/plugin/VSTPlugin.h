#pragma once
// The reminder as the host sees it: 128 programs, nine host parameters and
// the internal indices the editor and the countdown use; the MIDI path (host
// in, countdown events, out to the host from the audio callback); program
// and bank chunks. The countdown itself is VSTPluginCountdown.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "plugin/VSTPluginCountdown.h"
#include "plugin/VSTPluginEventQueue.h"
#include "plugin/VSTPluginProgramBank.h"
#include "plugin/ZPlugin.h"

class VSTPlugin : public ZPlugin {
public:
    static constexpr int kNumParams = 9;

    // Host parameters.
    enum Parameter : VstInt32 {
        kHours = 0,
        kMinutes = 1,
        kSeconds = 2,
        kLoop = 3,
        kMessageFormat = 4,
        kMidiChannel = 5,
        kMidiNumber = 6,
        kMidiValue = 7,
        kStartStop = 8,
        // Internal indices, not announced to the host.
        kPopupSize = 10,
        kProgramChanged = 11,
        kRefresh = 12,
        kStartHours = 13,
        kStartMinutes = 14,
        kStartSeconds = 15,
        kSendControlChange = 18,
        kSendNoteOn = 19,
        kSendNoteOff = 20,
    };

    VSTPlugin(audioMasterCallback audioMaster, int& error);
    ~VSTPlugin() override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;

    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;

    // Starts (run true) or stops and resets the countdown. Wait-free, so
    // parameter 8 may be driven from the audio thread; a stop takes effect
    // at once (see VSTPluginCountdown).
    void startTimer(bool run);

    // MIDI from the host goes into the input queue (MIDI events only, 32
    // bytes each); answers 0.
    VstInt32 processEvents(VstEvents* events) override;
    // Audio passes through (process adds, processReplacing copies); queued
    // MIDI goes out at the start of the block. Nothing at all while
    // suspended. No allocation, no lock.
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void midiPreProcess();
    void midiInProcess();
    void midiPostProcess();

    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // Pixel size of the popup's message font for a popup size (0 small,
    // 1 medium, 2 large); sizes outside 0..2 are clamped.
    static int PopupFontSize(int popupSize);
    // The font size chosen when the popup was last raised (0 before).
    int MessageFontSize() const { return countdown.MessageFontSize(); }

    bool Running() const { return countdown.Running(); }
    bool PopupShown() const { return countdown.PopupShown(); }
    VSTPluginCountdown& Countdown() { return countdown; }
    // Reads and clears the whole-program-changed signal (the panel's refresh).
    bool TakeProgramChanged() { return programChanged.exchange(false); }
    const VSTPluginProgramBank& Bank() const { return bank; }

    // Bytes copied into host buffers. Hosts give at least 24 bytes for
    // parameter texts (ours are at most 18 characters); program names are
    // copied whole, up to 47 characters and the terminator.
    static constexpr int kParameterTextBytes = 24;
    static constexpr int kProgramNameBytes = 48;

    static constexpr int kEventSlots = VSTPluginEventQueue::kCapacity;
    // VstEvents with room for 256 event pointers instead of the declared 2.
    struct OutgoingEvents {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kEventSlots];
    };

private:
    friend class VSTPluginCountdown;

    VSTPluginProgram& Current() { return bank[__atomic_load_n(&curProgram, __ATOMIC_RELAXED)]; }
    // Stores a scaled value into the current program's field for `index`;
    // answers false for indices that are not scaled.
    bool StoreScaled(VstInt32 index, float value);

    template <typename Channel>
    void AudioBlock(float** inputs, float** outputs, VstInt32 sampleFrames, Channel channel);

    // Integer value of a scaled parameter: round(getParameter(index) * k).
    int Rounded(VstInt32 index, float k);
    // The countdown's writes of the live time: stored and notified like
    // setParameter, but without clearing a pending reload's marks (a write
    // of a tick that a stop overtook stays hidden until the reload).
    void StoreLive(VstInt32 index, float value);
    // Builds the event for index 18, 19 or 20 and queues it; `tag` is the
    // countdown run that sends it (0 for any other sender).
    void QueueEvent(VstInt32 index, std::uint32_t tag = 0);
    // Whether a generated event with `tag` still goes out (audio thread).
    bool KeepGenerated(const VstMidiEvent& event, std::uint32_t epoch);

    VSTPluginProgramBank bank;
    std::atomic<bool> programChanged{false};
    // Guards the copies of program names: the host renames on its thread
    // while the countdown reads the name for the popup. Never taken on the
    // audio thread.
    std::mutex nameLock;

    // Audio thread only, apart from the producer ends of the input
    // (processEvents) and generated (setParameter 18 to 20) queues.
    OutgoingEvents outgoing{};
    VSTPluginEventQueue inputQueue;
    VSTPluginEventQueue generatedQueue;
    VSTPluginEventQueue outputQueue;
    // The run of the last countdown note on that a stop kept from going out:
    // its note off is held back as well (audio thread only).
    std::uint32_t droppedNoteOnRun = 0;

    // Last: its worker uses everything above and is joined first.
    VSTPluginCountdown countdown{*this};
};

static_assert(offsetof(VSTPlugin::OutgoingEvents, numEvents) == offsetof(VstEvents, numEvents) &&
                  offsetof(VSTPlugin::OutgoingEvents, reserved) == offsetof(VstEvents, reserved) &&
                  offsetof(VSTPlugin::OutgoingEvents, events) == offsetof(VstEvents, events),
              "the outgoing block is a VstEvents with a longer pointer array");

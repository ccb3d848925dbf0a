#pragma once
// The reminder: 128 programs, nine host parameters and the internal
// indices the editor and the countdown use.

#include <atomic>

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

    // Starts (run true) or stops and resets the countdown.
    void startTimer(bool run);

    bool Running() const { return running; }
    bool PopupShown() const { return popupShown; }
    // Reads and clears the whole-program-changed signal (the panel's refresh).
    bool TakeProgramChanged() { return programChanged.exchange(false); }
    const VSTPluginProgramBank& Bank() const { return bank; }

    // Bytes copied into host buffers. Hosts give at least 24 bytes for
    // parameter texts (ours are at most 18 characters); program names are
    // copied whole, up to 47 characters and the terminator.
    static constexpr int kParameterTextBytes = 24;
    static constexpr int kProgramNameBytes = 48;

private:
    VSTPluginProgram& Current() { return bank[curProgram]; }
    // Stores a scaled value into the current program's field for `index`;
    // answers false for indices that are not scaled.
    bool StoreScaled(VstInt32 index, float value);

    VSTPluginProgramBank bank;
    char messageText[48] = {};
    std::atomic<bool> running{false};
    std::atomic<bool> popupShown{false};
    std::atomic<bool> programChanged{false};
};

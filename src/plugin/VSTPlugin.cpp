#include "plugin/VSTPlugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Parameters are written from the host's threads, the GUI thread and the
// countdown without a lock; each field is one aligned 32-bit word or a byte,
// read and written whole.
template <typename T>
T Load(const T& field) {
    return __atomic_load_n(&field, __ATOMIC_RELAXED);
}
template <typename T>
void Store(T& field, T value) {
    __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}

// Scale of each scaled index and the single-precision reciprocal used when
// reporting.
struct Scale {
    float k;
    float inverse;
};

bool ScaleOf(VstInt32 index, Scale& scale) {
    switch (index) {
        case VSTPlugin::kHours:
        case VSTPlugin::kStartHours: scale = {99.0f, 1.0f / 99.0f}; return true;
        case VSTPlugin::kMinutes:
        case VSTPlugin::kSeconds:
        case VSTPlugin::kStartMinutes:
        case VSTPlugin::kStartSeconds: scale = {59.0f, 1.0f / 59.0f}; return true;
        case VSTPlugin::kMessageFormat:
        case VSTPlugin::kPopupSize: scale = {2.0f, 0.5f}; return true;
        case VSTPlugin::kMidiChannel: scale = {15.0f, 1.0f / 15.0f}; return true;
        case VSTPlugin::kMidiNumber:
        case VSTPlugin::kMidiValue: scale = {127.0f, 1.0f / 127.0f}; return true;
        default: return false;
    }
}

std::int32_t* FieldOf(VSTPluginProgram& program, VstInt32 index) {
    switch (index) {
        case VSTPlugin::kHours: return &program.hours;
        case VSTPlugin::kMinutes: return &program.minutes;
        case VSTPlugin::kSeconds: return &program.seconds;
        case VSTPlugin::kMessageFormat: return &program.messageFormat;
        case VSTPlugin::kMidiChannel: return &program.midiChannel;
        case VSTPlugin::kMidiNumber: return &program.midiNumber;
        case VSTPlugin::kMidiValue: return &program.midiValue;
        case VSTPlugin::kPopupSize: return &program.popupSize;
        case VSTPlugin::kStartHours: return &program.startHours;
        case VSTPlugin::kStartMinutes: return &program.startMinutes;
        case VSTPlugin::kStartSeconds: return &program.startSeconds;
        default: return nullptr;
    }
}

const char* const kParameterNames[VSTPlugin::kNumParams] = {
    "OP: Hours",        "OP: Minutes",     "OP: Seconds",    "OP: Loop",       "OP: Message Format",
    "OP: MIDI Channel", "OP: MIDI Number", "OP: MIDI Value", "AC: Start/Stop",
};

// Copies at most 47 characters of a stored name: a name restored from a
// chunk may lack its terminator.
void CopyName(char* out, const char* name) {
    const std::size_t n = strnlen(name, VSTPluginProgramBank::kMaxNameLength);
    std::memcpy(out, name, n);
    out[n] = 0;
}

}  // namespace

VSTPlugin::VSTPlugin(audioMasterCallback audioMaster_, int& error) : ZPlugin(audioMaster_, error) {
    curProgram = 0;
}

VSTPlugin::~VSTPlugin() { startTimer(false); }

bool VSTPlugin::StoreScaled(VstInt32 index, float value) {
    Scale scale{};
    std::int32_t* field = FieldOf(Current(), index);
    if (!field || !ScaleOf(index, scale)) return false;
    // Single-precision product, nearest integer with halves rounded up
    // (0.25 on the message format selects "Note").
    const float product = value * scale.k;
    Store(*field, static_cast<std::int32_t>(std::lround(product)));
    return true;
}

void VSTPlugin::setParameter(VstInt32 index, float value) {
    // Out of range, or not a number at all: nothing is stored, nobody notified.
    if (!(value >= 0.0f && value <= 1.0f)) return;

    switch (index) {
        case kHours:
        case kMinutes:
        case kSeconds:
        case kMessageFormat:
        case kMidiChannel:
        case kMidiNumber:
        case kMidiValue:
        case kPopupSize:
        case kStartHours:
        case kStartMinutes:
        case kStartSeconds:
            StoreScaled(index, value);
            break;
        case kLoop: {
            const std::uint8_t state = value > 0.5f ? 1 : 0;
            if ((Load(Current().loop) != 0) == (state != 0)) return;
            Store(Current().loop, state);
            break;
        }
        case kStartStop: {
            const bool state = value > 0.5f;
            if (state == running) return;
            running = state;
            startTimer(state);
            break;
        }
        case kProgramChanged: programChanged = true; break;
        case kRefresh: break;
        case kSendControlChange:
        case kSendNoteOn:
        case kSendNoteOff:
            break;
        default: return;
    }
    NotifyEditorIndexed(index);
}

float VSTPlugin::getParameter(VstInt32 index) {
    switch (index) {
        case kLoop: return Load(Current().loop) ? 1.0f : 0.0f;
        case kStartStop: return running ? 1.0f : 0.0f;
        default: break;
    }
    Scale scale{};
    std::int32_t* field = FieldOf(Current(), index);
    if (!field || !ScaleOf(index, scale)) return 0.0f;
    return static_cast<float>(Load(*field)) * scale.inverse;
}

void VSTPlugin::getParameterName(VstInt32 index, char* text) {
    if (!text) return;
    const char* name = (index >= 0 && index < kNumParams) ? kParameterNames[index] : "empty";
    std::snprintf(text, kParameterTextBytes, "%s", name);
}

void VSTPlugin::getParameterDisplay(VstInt32 index, char* text) {
    if (!text) return;
    const float value = getParameter(index);
    switch (index) {
        case kHours: std::snprintf(text, kParameterTextBytes, "%i", static_cast<int>(std::lround(value * 99.0f))); break;
        case kMinutes:
        case kSeconds:
            std::snprintf(text, kParameterTextBytes, "%i", static_cast<int>(std::lround(value * 59.0f)));
            break;
        case kLoop:
        case kStartStop: std::snprintf(text, kParameterTextBytes, "%s", value > 0.5f ? "On" : "Off"); break;
        case kMessageFormat: {
            const long format = std::lround(value * 2.0f);
            std::snprintf(text, kParameterTextBytes, "%s", format <= 0 ? "Message" : format == 1 ? "Note" : "CC");
            break;
        }
        case kMidiChannel:
            std::snprintf(text, kParameterTextBytes, "%i", static_cast<int>(std::lround(value * 15.0f)));
            break;
        case kMidiNumber:
        case kMidiValue:
            std::snprintf(text, kParameterTextBytes, "%i", static_cast<int>(std::lround(value * 127.0f)));
            break;
        default: text[0] = 0; break;
    }
}

void VSTPlugin::getParameterLabel(VstInt32, char* text) {
    if (text) text[0] = 0;
}

void VSTPlugin::setProgram(VstInt32 program) {
    if (program < 0 || program >= VSTPluginProgramBank::kPrograms) return;
    curProgram = program;
    programChanged = true;
    startTimer(false);
    NotifyEditor();
}

void VSTPlugin::setProgramName(char* name) {
    if (!name) return;
    VSTPluginProgram& program = Current();
    char stored[48] = {};
    std::memcpy(stored, name, strnlen(name, VSTPluginProgramBank::kMaxNameLength));
    std::memcpy(program.name, stored, sizeof stored);
    NotifyEditor();
}

void VSTPlugin::getProgramName(char* name) {
    if (!name) return;
    CopyName(name, Current().name);
}

bool VSTPlugin::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (!text || index < 0 || index >= VSTPluginProgramBank::kPrograms) return false;
    CopyName(text, bank[index].name);
    return true;
}

void VSTPlugin::setSampleRate(float rate) { sampleRate = rate; }
void VSTPlugin::setBlockSize(VstInt32 size) { blockSize = size; }

void VSTPlugin::startTimer(bool run) {
    running = false;
    popupShown = false;
    setParameter(kHours, getParameter(kStartHours));
    setParameter(kMinutes, getParameter(kStartMinutes));
    setParameter(kSeconds, getParameter(kStartSeconds));
    setParameter(kRefresh, 1.0f);
    (void)run;
}

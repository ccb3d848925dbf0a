#include "plugin/VSTPlugin.h"

#include "editor/ZPluginEditor.h"

#include <algorithm>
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
    // The popup the editor keeps for this instance (it outlives the
    // countdown: the editor goes with the base class).
    if (Editor()) countdown.SetPopup(Editor()->Popup());
}

// The countdown's worker is stopped and joined before anything it uses goes
// away.
// The editor is closed and let go of this object first: its refresh on the
// GUI thread reads the program bank and the countdown, which go before the
// base class's destructor deletes the editor.
VSTPlugin::~VSTPlugin() {
    if (editorObject) editorObject->DetachPlugin();
    countdown.Shutdown();
}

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
            // A live field written while a stop's reload is pending keeps
            // this value.
            if (index <= kSeconds) countdown.LiveFieldWritten(index);
            break;
        case kLoop: {
            const std::uint8_t state = value > 0.5f ? 1 : 0;
            if ((Load(Current().loop) != 0) == (state != 0)) return;
            Store(Current().loop, state);
            break;
        }
        case kStartStop: {
            const bool state = value > 0.5f;
            if (state == countdown.Running()) return;
            startTimer(state);
            break;
        }
        case kProgramChanged: programChanged = true; break;
        case kRefresh: break;
        case kSendControlChange:
        case kSendNoteOn:
        case kSendNoteOff:
            QueueEvent(index);
            break;
        default: return;
    }
    NotifyEditorIndexed(index);
}

float VSTPlugin::getParameter(VstInt32 index) {
    switch (index) {
        case kLoop: return Load(Current().loop) ? 1.0f : 0.0f;
        case kStartStop: return countdown.Running() ? 1.0f : 0.0f;
        case kHours:
        case kMinutes:
        case kSeconds:
            // A stop's reload not yet copied in: the live time is the set time.
            if (countdown.ReloadPending(index)) index += kStartHours;
            break;
        default: break;
    }
    Scale scale{};
    std::int32_t* field = FieldOf(Current(), index);
    if (!field || !ScaleOf(index, scale)) return 0.0f;
    // A record restored from a chunk is stored as it came; values outside
    // the field's range are clamped here, where every reader (the host, the
    // display, the countdown, the MIDI events) takes them from.
    const std::int32_t stored = std::clamp(Load(*field), std::int32_t{0}, static_cast<std::int32_t>(scale.k));
    // On i386 the product may be kept in an x87 register with more than
    // single precision, where 59 * (1/59) comes out just above 1 and the
    // reload of a set time of 59 would be refused as out of range. A store
    // to memory rounds it to single precision.
    volatile float reported = static_cast<float>(stored) * scale.inverse;
    return std::min(static_cast<float>(reported), 1.0f);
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
    // The countdown reads the current program: it ends before that changes.
    countdown.Halt();
    __atomic_store_n(&curProgram, program, __ATOMIC_RELAXED);
    programChanged = true;
    // Reloads the new program's live time; waited for, so that the host's
    // next writes of the live time are not overwritten by it.
    countdown.Halt();
    setParameter(kRefresh, 1.0f);
    NotifyEditor();
}

void VSTPlugin::setProgramName(char* name) {
    if (!name) return;
    char stored[48] = {};
    std::memcpy(stored, name, strnlen(name, VSTPluginProgramBank::kMaxNameLength));
    {
        std::lock_guard<std::mutex> guard(nameLock);
        std::memcpy(Current().name, stored, sizeof stored);
    }
    NotifyEditor();
}

void VSTPlugin::getProgramName(char* name) {
    if (!name) return;
    std::lock_guard<std::mutex> guard(nameLock);
    CopyName(name, Current().name);
}

bool VSTPlugin::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (!text || index < 0 || index >= VSTPluginProgramBank::kPrograms) return false;
    std::lock_guard<std::mutex> guard(nameLock);
    CopyName(text, bank[index].name);
    return true;
}

void VSTPlugin::setSampleRate(float rate) { sampleRate = rate; }
void VSTPlugin::setBlockSize(VstInt32 size) { blockSize = size; }

// ---------------------------------------------------------------- countdown

void VSTPlugin::startTimer(bool run) {
    if (run)
        countdown.Start();
    else
        countdown.Stop();
    // The live time reads as the set time from here on.
    for (VstInt32 index : {kHours, kMinutes, kSeconds, kRefresh}) NotifyEditorIndexed(index);
}

int VSTPlugin::Rounded(VstInt32 index, float k) {
    return static_cast<int>(std::lround(getParameter(index) * k));
}

void VSTPlugin::StoreLive(VstInt32 index, float value) {
    if (!(value >= 0.0f && value <= 1.0f)) return;
    StoreScaled(index, value);
    NotifyEditorIndexed(index);
}

int VSTPlugin::PopupFontSize(int popupSize) {
    const int base = 10 << std::clamp(popupSize, 0, 2);
    return base + base / 4;
}

// ---------------------------------------------------------------- MIDI

void VSTPlugin::QueueEvent(VstInt32 index, std::uint32_t tag) {
    VstMidiEvent event{};
    // The sending run rides in noteLength while the event is queued; it is
    // cleared on the way out.
    event.noteLength = static_cast<VstInt32>(tag);
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent) - 2 * sizeof(VstInt32);
    const int channel = Rounded(kMidiChannel, 15.0f);
    const int number = Rounded(kMidiNumber, 127.0f);
    const int value = Rounded(kMidiValue, 127.0f);
    int status = 0x80;
    int data2 = 0;
    if (index == kSendControlChange) {
        status = 0xB0;
        data2 = value;
    } else if (index == kSendNoteOn) {
        status = 0x90;
        data2 = value;
    }
    event.midiData[0] = static_cast<char>(status + channel);
    event.midiData[1] = static_cast<char>(number);
    event.midiData[2] = static_cast<char>(data2);
    generatedQueue.Push(event);  // a full queue drops it
}

VstInt32 VSTPlugin::processEvents(VstEvents* events) {
    if (!events || events->numEvents <= 0) return 0;
    // The pointer array runs past its declared length.
    VstEvent* const* pointers = events->events;
    const VstInt32 count = events->numEvents;
    // Reading stops once the queue is full: whatever follows would be
    // dropped anyway, and a count larger than the block is not followed
    // beyond that point.
    for (VstInt32 i = 0; i < count; ++i) {
        const VstEvent* event = pointers[i];
        if (!event || event->type != kVstMidiType) continue;
        VstMidiEvent* slot = inputQueue.WriteSlot();
        if (!slot) break;
        // 32 bytes whatever byteSize says (hosts write 24 or 32).
        std::memcpy(slot, event, sizeof *slot);
        inputQueue.Publish();
    }
    return 0;
}

void VSTPlugin::midiPreProcess() {}

bool VSTPlugin::KeepGenerated(const VstMidiEvent& event, std::uint32_t epoch) {
    const std::uint32_t tag = static_cast<std::uint32_t>(event.noteLength);
    if (tag == 0) return true;  // not the countdown's
    const std::uint32_t run = tag & ~VSTPluginCountdown::kNoteOffTag;
    if (tag & VSTPluginCountdown::kNoteOffTag) return run != droppedNoteOnRun;
    if (run == epoch) return true;
    // Its run was stopped before the event could go out.
    if ((static_cast<unsigned char>(event.midiData[0]) & 0xF0) == 0x90) droppedNoteOnRun = run;
    return false;
}

// Events move from the input and generated queues straight into the output
// queue's slots, and go to the host from there: one copy on the way.
void VSTPlugin::midiInProcess() {
    // At most what was there on entry: a producer filling its end meanwhile
    // does not keep the audio thread here.
    const int fromHost = inputQueue.Readable();
    for (int i = 0; i < fromHost; ++i) {
        VstMidiEvent* slot = outputQueue.WriteSlot();
        if (!slot) break;  // the rest is dropped
        *slot = inputQueue.ReadSlot(i);
        outputQueue.Publish();
    }
    if (fromHost) inputQueue.Release(fromHost);

    const int generated = generatedQueue.Readable();
    if (!generated) return;
    const std::uint32_t epoch = countdown.Epoch();
    for (int i = 0; i < generated; ++i) {
        const VstMidiEvent& event = generatedQueue.ReadSlot(i);
        if (!KeepGenerated(event, epoch)) continue;
        VstMidiEvent* slot = outputQueue.WriteSlot();
        if (!slot) continue;
        *slot = event;
        slot->noteLength = 0;
        outputQueue.Publish();
    }
    generatedQueue.Release(generated);
}

void VSTPlugin::midiPostProcess() {
    const int n = outputQueue.Readable();
    if (n == 0) return;
    // The host reads the events in place, in the output queue's slots,
    // which nobody else touches until they are released after the call.
    for (int i = 0; i < n; ++i) {
        VstMidiEvent& slot = outputQueue.ReadSlot(i);
        slot.type = kVstMidiType;
        slot.byteSize = sizeof(VstMidiEvent) - 2 * sizeof(VstInt32);
        slot.deltaFrames = 0;  // at the start of the block
        outgoing.events[i] = reinterpret_cast<VstEvent*>(&slot);
    }
    outgoing.numEvents = n;
    outgoing.reserved = 0;
    sendVstEventsToHost(reinterpret_cast<VstEvents*>(&outgoing));
    outputQueue.Release(n);
}

// ---------------------------------------------------------------- audio

// One audio block: MIDI in, the two channels through `channel(in, out,
// frames)`, MIDI out. Runs on the audio thread: no allocation, no lock. A
// block without MIDI (the common case) costs two loads for the MIDI path.
template <typename Channel>
void VSTPlugin::AudioBlock(float** inputs, float** outputs, VstInt32 sampleFrames, Channel channel) {
    midiPreProcess();
    // The output queue is filled only by midiInProcess and emptied by
    // midiPostProcess in the same block.
    const bool midi = inputQueue.HasReadable() || generatedQueue.HasReadable();
    if (midi) midiInProcess();
    if (inputs && outputs && sampleFrames > 0) {
        for (int c = 0; c < 2; ++c)
            if (inputs[c] && outputs[c]) channel(inputs[c], outputs[c], sampleFrames);
    }
    if (midi) midiPostProcess();
}

void VSTPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (suspended) return;
    AudioBlock(inputs, outputs, sampleFrames, [](const float* in, float* out, VstInt32 frames) {
        for (VstInt32 i = 0; i < frames; ++i) out[i] += in[i];
    });
}

void VSTPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (suspended) return;
    AudioBlock(inputs, outputs, sampleFrames, [](const float* in, float* out, VstInt32 frames) {
        if (in != out) std::memmove(out, in, static_cast<std::size_t>(frames) * sizeof(float));
    });
}

// ---------------------------------------------------------------- chunks

VstInt32 VSTPlugin::getChunk(void** data, bool isPreset) {
    if (!data) return 0;
    // The record shows the live time a stop has just restored.
    countdown.WaitReloaded();
    if (isPreset) {
        *data = &Current();
        return static_cast<VstInt32>(VSTPluginProgramBank::kProgramBytes);
    }
    *data = bank.data();
    return static_cast<VstInt32>(VSTPluginProgramBank::kBankBytes);
}

VstInt32 VSTPlugin::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    const std::size_t expected = isPreset ? VSTPluginProgramBank::kProgramBytes : VSTPluginProgramBank::kBankBytes;
    // Refused chunks leave everything as it was, the countdown included.
    if (!data || byteSize < static_cast<VstInt32>(expected)) return 0;
    // The countdown writes the live time of the record being replaced: it
    // ends before the copy, not after.
    countdown.Halt();
    const VstInt32 program = __atomic_load_n(&curProgram, __ATOMIC_RELAXED);
    int loaded = 0;
    {
        std::lock_guard<std::mutex> guard(nameLock);
        loaded = isPreset ? bank.readProgram(data, byteSize, program) : bank.readBank(data, byteSize);
    }
    if (loaded == 1) setProgram(program);
    return loaded;
}

#include "plugin/VSTPlugin.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

using drem::threading::ZThread;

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

using Clock = std::chrono::steady_clock;

// The plug-in whose countdown body runs on this thread: a stop that comes
// from the countdown itself must not wait for itself.
thread_local const VSTPlugin* countdownOf = nullptr;

// Sleeps until `deadline` on the monotonic clock; answers false as soon as a
// stop of this countdown is requested.
bool SleepUntil(Clock::time_point deadline) {
    for (;;) {
        if (ZThread::ThisThreadStopRequested()) return false;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        if (!ZThread::ThisThreadSleepFor(static_cast<int>(std::min<long long>(left, 1000)))) return false;
    }
}

constexpr int kFormatPopup = 0;
constexpr int kFormatNote = 1;
constexpr int kFormatControlChange = 2;
// Half a second between a note on and its note off.
constexpr int kNoteMs = 500;
// While the popup is up, the countdown looks twice a second whether it has
// been closed.
constexpr int kPopupPollMs = 500;

}  // namespace

VSTPlugin::VSTPlugin(audioMasterCallback audioMaster_, int& error) : ZPlugin(audioMaster_, error) {
    curProgram = 0;
    // The outgoing block's pointers never change; only numEvents does.
    for (int i = 0; i < kEventSlots; ++i) {
        outgoingSlots[i].type = kVstMidiType;
        outgoingSlots[i].byteSize = sizeof(VstMidiEvent) - 2 * sizeof(VstInt32);
        outgoing.events[i] = reinterpret_cast<VstEvent*>(&outgoingSlots[i]);
    }
}

// The countdown is woken and waited for before anything it uses goes away.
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
            QueueEvent(index);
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
    HaltCountdown();
    __atomic_store_n(&curProgram, program, __ATOMIC_RELAXED);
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

// ---------------------------------------------------------------- countdown

void VSTPlugin::HaltCountdown() {
    running = false;
    if (countdownOf != this) countdown.Cancel();
}

void VSTPlugin::startTimer(bool run) {
    // Stop and reset.
    HaltCountdown();
    running = false;
    popupShown = false;
    ReloadLiveTime();
    setParameter(kRefresh, 1.0f);
    if (!run) return;

    if (TimeIsZero()) {
        // Nothing to count.
        running = false;
        setParameter(kRefresh, 1.0f);
        return;
    }
    // Parameter 8 reads on from here; the thread sets it again when it begins.
    running = true;
    if (countdown.Start(timerfunction, this) != 0) {
        running = false;
        setParameter(kRefresh, 1.0f);
    }
}

void* VSTPlugin::timerfunction(void* plugin) {
    auto* self = static_cast<VSTPlugin*>(plugin);
    if (!self) return nullptr;
    countdownOf = self;
    try {
        self->Countdown();
    } catch (...) {
    }
    countdownOf = nullptr;
    return nullptr;
}

int VSTPlugin::Rounded(VstInt32 index, float k) {
    return static_cast<int>(std::lround(getParameter(index) * k));
}

bool VSTPlugin::TimeIsZero() {
    return Rounded(kHours, 99.0f) == 0 && Rounded(kMinutes, 59.0f) == 0 && Rounded(kSeconds, 59.0f) == 0;
}

bool VSTPlugin::Looping() { return getParameter(kLoop) >= 1e-10f; }

bool VSTPlugin::ReloadLiveTime() {
    setParameter(kHours, getParameter(kStartHours));
    setParameter(kMinutes, getParameter(kStartMinutes));
    setParameter(kSeconds, getParameter(kStartSeconds));
    return !TimeIsZero();
}

// Ticks fall due at fixed points of the monotonic clock (the count's origin
// plus n seconds) rather than a second after the previous tick's work, so a
// one-hour reminder comes one hour after the start. A looping MIDI reminder
// starts its next count at the moment the last one expired; a popup's at
// the moment it was closed.
void VSTPlugin::Countdown() {
    running = true;
    setParameter(kRefresh, 1.0f);
    Clock::time_point origin = Clock::now();
    long long ticks = 0;

    for (;;) {
        if (ZThread::ThisThreadStopRequested() || !running || getParameter(kStartStop) < 1e-10f) break;

        if (!TimeIsZero()) {
            ++ticks;
            if (!SleepUntil(origin + std::chrono::seconds(ticks))) break;
            if (!running) continue;
            // The popup of the previous expiry is still up: no counting.
            if (popupShown && Rounded(kMessageFormat, 2.0f) == kFormatPopup && PopupUp()) continue;
            const int seconds = Rounded(kSeconds, 59.0f);
            const int minutes = Rounded(kMinutes, 59.0f);
            const int hours = Rounded(kHours, 99.0f);
            if (seconds > 0) {
                setParameter(kSeconds, static_cast<float>(seconds - 1) * (1.0f / 59.0f));
            } else if (minutes > 0) {
                setParameter(kMinutes, static_cast<float>(minutes - 1) * (1.0f / 59.0f));
                setParameter(kSeconds, 1.0f);
            } else if (hours > 0) {
                setParameter(kHours, static_cast<float>(hours - 1) * (1.0f / 99.0f));
                setParameter(kMinutes, 1.0f);
                setParameter(kSeconds, 1.0f);
            }
            continue;
        }

        // The time is 0:00:00: the reminder is due.
        const Clock::time_point due = ticks > 0 ? origin + std::chrono::seconds(ticks) : Clock::now();
        const int format = Rounded(kMessageFormat, 2.0f);
        if (format == kFormatControlChange) {
            setParameter(kSendControlChange, 0.0f);
        } else if (format == kFormatNote) {
            setParameter(kSendNoteOn, 0.0f);
            const bool slept = ZThread::ThisThreadSleepFor(kNoteMs);
            // Also when stopped meanwhile: a note on without its note off
            // would hang on the receiving instrument.
            setParameter(kSendNoteOff, 0.0f);
            if (!slept) break;
        } else {
            if (PopupUp()) {
                if (!ZThread::ThisThreadSleepFor(kPopupPollMs)) break;
                continue;
            }
            if (!popupShown) {
                RaisePopup();
                popupShown = true;
                continue;
            }
            // Raised and closed since.
            // A set time of zero would expire again at once, for ever: it
            // ends the countdown as it would refuse to start it.
            if (!Looping() || !ReloadLiveTime()) break;
            popupShown = false;
            setParameter(kRefresh, 1.0f);
            origin = Clock::now();
            ticks = 0;
            continue;
        }

        // After the event.
        if (!Looping() || !ReloadLiveTime()) break;
        setParameter(kRefresh, 1.0f);
        origin = due;
        ticks = 0;
    }

    // Ended by itself, this turns parameter 8 off, which reloads the live
    // time; stopped from outside, parameter 8 is already off.
    setParameter(kStartStop, 0.0f);
    running = false;
}

int VSTPlugin::PopupFontSize(int popupSize) {
    const int base = 10 << std::clamp(popupSize, 0, 2);
    return base + base / 4;
}

// Until the editor has its message dialog, a due popup reminder writes its
// message to standard error and counts as closed at once, so that loop and
// stop behave as for the MIDI formats.
void VSTPlugin::RaisePopup() {
    messageFontSize = PopupFontSize(Rounded(kPopupSize, 2.0f));
    getProgramName(messageText);
    std::fprintf(stderr, "V o r n i x: %s\n", messageText);
    std::fflush(stderr);
}

bool VSTPlugin::PopupUp() { return false; }

// ---------------------------------------------------------------- MIDI

void VSTPlugin::QueueEvent(VstInt32 index) {
    VstMidiEvent event{};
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
    for (VstInt32 i = 0; i < count && !inputQueue.Full(); ++i) {
        const VstEvent* event = pointers[i];
        if (!event || event->type != kVstMidiType) continue;
        // 32 bytes whatever byteSize says (hosts write 24 or 32).
        VstMidiEvent copy;
        std::memcpy(&copy, event, sizeof copy);
        inputQueue.Push(copy);
    }
    return 0;
}

void VSTPlugin::midiPreProcess() {}

void VSTPlugin::midiInProcess() {
    VstMidiEvent event;
    // At most what was there on entry: a producer filling its end meanwhile
    // does not keep the audio thread here.
    for (int n = inputQueue.Count(); n > 0 && inputQueue.Pop(event); --n) outputQueue.Push(event);
    for (int n = generatedQueue.Count(); n > 0 && generatedQueue.Pop(event); --n) outputQueue.Push(event);
}

void VSTPlugin::midiPostProcess() {
    if (outputQueue.Count() == 0) return;
    int n = 0;
    while (n < kEventSlots && outputQueue.Pop(outgoingSlots[n])) {
        VstMidiEvent& slot = outgoingSlots[n];
        slot.type = kVstMidiType;
        slot.byteSize = sizeof(VstMidiEvent) - 2 * sizeof(VstInt32);
        slot.deltaFrames = 0;  // at the start of the block
        ++n;
    }
    if (n == 0) return;
    outgoing.numEvents = n;
    outgoing.reserved = 0;
    sendVstEventsToHost(reinterpret_cast<VstEvents*>(&outgoing));
}

// ---------------------------------------------------------------- audio

namespace {

// One audio block: MIDI in, the two channels through `channel(in, out,
// frames)`, MIDI out. Runs on the audio thread: no allocation, no lock.
template <typename Channel>
void AudioBlock(VSTPlugin& plugin, float** inputs, float** outputs, VstInt32 sampleFrames, Channel channel) {
    plugin.midiPreProcess();
    plugin.midiInProcess();
    if (inputs && outputs && sampleFrames > 0) {
        for (int c = 0; c < 2; ++c)
            if (inputs[c] && outputs[c]) channel(inputs[c], outputs[c], sampleFrames);
    }
    plugin.midiPostProcess();
}

}  // namespace

void VSTPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (suspended) return;
    AudioBlock(*this, inputs, outputs, sampleFrames, [](const float* in, float* out, VstInt32 frames) {
        for (VstInt32 i = 0; i < frames; ++i) out[i] += in[i];
    });
}

void VSTPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (suspended) return;
    AudioBlock(*this, inputs, outputs, sampleFrames, [](const float* in, float* out, VstInt32 frames) {
        if (in != out) std::memmove(out, in, static_cast<std::size_t>(frames) * sizeof(float));
    });
}

// ---------------------------------------------------------------- chunks

VstInt32 VSTPlugin::getChunk(void** data, bool isPreset) {
    if (!data) return 0;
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
    HaltCountdown();
    const VstInt32 program = __atomic_load_n(&curProgram, __ATOMIC_RELAXED);
    const int loaded = isPreset ? bank.readProgram(data, byteSize, program) : bank.readBank(data, byteSize);
    if (loaded == 1) setProgram(program);
    return loaded;
}

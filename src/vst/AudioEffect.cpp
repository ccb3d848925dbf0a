/*
 * Implements the effect base that a VST 2 host drives through a plain C record. The constructor
 * fills cEffect with counts, flags and five static entry points. Each entry point recovers the
 * object from cEffect.object and forwards the call to a virtual method, answering a neutral value
 * on null or on an exception. dispatcher turns host opcodes into those virtual calls, and effClose
 * ends with the object deleting itself. Calls back to the host go through callHost with this
 * record, and the string helpers cap their output at eight characters.
 */
#include "vst/AudioEffect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A null record and a record whose object slot is null both give nullptr, which every entry point
// below turns into its neutral answer.
AudioEffect* ObjectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster_, VstInt32 numPrograms_, VstInt32 numParams_)
    : audioMaster(audioMaster_), numPrograms(numPrograms_), numParams(numParams_) {
    // Hosts write resvd1/resvd2 and read object: the whole record starts zeroed.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.processReplacing = processClassReplacing;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // One input and two outputs by default; setNumInputs and setNumOutputs rewrite these fields
    // afterwards.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = 0;
    cEffect.ioRatio = 1.0f;
    // The entry points find the object only through this slot. cEffect lives inside the object, so
    // the record stays valid exactly as long as the object does.
    cEffect.object = this;
    cEffect.user = nullptr;
    // A default id, replaced through setUniqueID.
    cEffect.uniqueID = VstFourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() {
    // The effect owns its editor, so the editor ends together with the effect.
    delete editor;
    editor = nullptr;
}

VstIntPtr AudioEffect::dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt) {
    AudioEffect* object = ObjectOf(e);
    if (!object) return 0;
    // Any exception stops here: the host gets 0 instead of an exception passing out through the C
    // function pointer.
    try {
        if (opcode == effClose) {
            // The virtual dispatcher runs first, so the most derived close() sees a whole object.
            // Only then is the object deleted, and the AEffect pointer the host holds no longer
            // refers to a live object.
            object->dispatcher(opcode, index, value, ptr, opt);
            delete object;
            return 1;
        }
        return object->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

float AudioEffect::getParameterClass(AEffect* e, VstInt32 index) {
    AudioEffect* object = ObjectOf(e);
    if (!object) return 0.0f;
    try {
        return object->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

void AudioEffect::setParameterClass(AEffect* e, VstInt32 index, float value) {
    AudioEffect* object = ObjectOf(e);
    if (!object) return;
    try {
        object->setParameter(index, value);
    } catch (...) {
    }
}

void AudioEffect::processClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    AudioEffect* object = ObjectOf(e);
    if (!object) return;
    try {
        object->process(inputs, outputs, sampleFrames);
    } catch (...) {
    }
}

void AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    AudioEffect* object = ObjectOf(e);
    if (!object) return;
    try {
        object->processReplacing(inputs, outputs, sampleFrames);
    } catch (...) {
    }
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // Without a callback every host query answers 0, so the wrappers built on callHost fall back
    // to their zero cases.
    if (!audioMaster) return 0;
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
    // Sets or clears exactly the bits in flag. For example, flags 0x5 with flag 0x4 stays 0x5 when
    // set and becomes 0x1 when cleared.
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effOpen: open(); return 0;
        case effClose: close(); return 0;
        case effSetProgram:
            // Program numbers at or above numPrograms are dropped and curProgram keeps its value.
            // With 4 programs, value 4 is ignored and value 3 selects the last.
            if (value < numPrograms) setProgram(static_cast<VstInt32>(value));
            return 0;
        case effGetProgram: return getProgram();
        case effSetProgramName: setProgramName(static_cast<char*>(ptr)); return 0;
        case effGetProgramName: getProgramName(static_cast<char*>(ptr)); return 0;
        case effGetParamLabel: getParameterLabel(index, static_cast<char*>(ptr)); return 0;
        case effGetParamDisplay: getParameterDisplay(index, static_cast<char*>(ptr)); return 0;
        case effGetParamName: getParameterName(index, static_cast<char*>(ptr)); return 0;
        // The VU level is scaled to an integer: 1.0 gives 32767, and 0.5 gives 16383 after
        // truncation.
        case effGetVu: return static_cast<VstIntPtr>(getVu() * 32767.0f);
        case effSetSampleRate: setSampleRate(opt); return 0;
        case effSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
        case effMainsChanged:
            // Any nonzero value counts as switching on.
            if (value)
                resume();
            else
                suspend();
            return 0;
        // Without an editor every editor opcode answers 0, and for effEditGetRect the host's out
        // pointer is left unwritten.
        case effEditGetRect: return editor ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
        case effEditOpen: return editor ? editor->open(ptr) : 0;
        case effEditClose:
            if (editor) editor->close();
            return 0;
        case effEditIdle:
            if (editor) editor->idle();
            return 0;
        case effIdentify: return VstFourCC('N', 'v', 'E', 'f');
        // A nonzero index selects the preset form (isPreset) rather than the bank; the base
        // versions report 0 bytes.
        case effGetChunk: return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk: return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
        default: return 0;
    }
}

void AudioEffect::setParameter(VstInt32, float) {}
float AudioEffect::getParameter(VstInt32) { return 0.0f; }

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // The value is applied locally first, then reported to the host with the value carried in opt.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::process(float**, float**, VstInt32) {}
void AudioEffect::processReplacing(float**, float**, VstInt32) {}
void AudioEffect::open() {}
void AudioEffect::close() {}
VstInt32 AudioEffect::getProgram() { return curProgram; }
void AudioEffect::setProgram(VstInt32 program) { curProgram = program; }
void AudioEffect::setProgramName(char*) {}
void AudioEffect::getProgramName(char* name) {
    if (name) *name = 0;
}
void AudioEffect::getParameterLabel(VstInt32, char* label) {
    if (label) *label = 0;
}
void AudioEffect::getParameterDisplay(VstInt32, char* text) {
    if (text) *text = 0;
}
void AudioEffect::getParameterName(VstInt32, char* text) {
    if (text) *text = 0;
}
float AudioEffect::getVu() { return 0.0f; }
VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }
VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }
void AudioEffect::setSampleRate(float rate) { sampleRate = rate; }
void AudioEffect::setBlockSize(VstInt32 size) { blockSize = size; }
void AudioEffect::suspend() {}
void AudioEffect::resume() {}
void AudioEffect::setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
void AudioEffect::setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
void AudioEffect::setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
void AudioEffect::hasVu(bool state) { setFlag(effFlagsHasVu, state); }
void AudioEffect::hasClip(bool state) { setFlag(effFlagsHasClip, state); }
void AudioEffect::canMono(bool state) { setFlag(effFlagsCanMono, state); }
void AudioEffect::canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
void AudioEffect::programsAreChunks(bool state) { setFlag(effFlagsProgramChunks, state); }
void AudioEffect::setRealtimeQualities(VstInt32 qualities) { cEffect.realQualities = qualities; }
void AudioEffect::setOfflineQualities(VstInt32 qualities) { cEffect.offQualities = qualities; }
void AudioEffect::setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
float AudioEffect::getSampleRate() { return sampleRate; }
VstInt32 AudioEffect::getBlockSize() { return blockSize; }

VstInt32 AudioEffect::getMasterVersion() {
    const VstIntPtr version = callHost(audioMasterVersion);
    // A host that answers 0 is reported as version 1.
    return version ? static_cast<VstInt32>(version) : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId() { return static_cast<VstInt32>(callHost(audioMasterCurrentId)); }
void AudioEffect::masterIdle() { callHost(audioMasterIdle); }
bool AudioEffect::isInputConnected(VstInt32 input) {
    // True only with a host callback and a pin query that answers 0. The value argument, 0 here
    // and 1 below, separates inputs from outputs.
    return audioMaster && callHost(audioMasterPinConnected, input, 0) == 0;
}
bool AudioEffect::isOutputConnected(VstInt32 output) {
    return audioMaster && callHost(audioMasterPinConnected, output, 1) == 0;
}

// Value formatting helpers; texts are at most 8 characters like the
// classic ones, so that short host buffers hold them.
void AudioEffect::dB2string(float value, char* text) {
    if (!text) return;
    // Nonpositive gains have no logarithm and print as -oo. Otherwise 0.5 gives 20 times
    // log10(0.5), about -6.02.
    if (value <= 0.0f)
        std::snprintf(text, 9, "-oo");
    else
        float2string(20.0f * std::log10(value), text);
}

void AudioEffect::Hz2string(float samples, char* text) {
    if (!text) return;
    // Zero samples would divide by zero, so they print as 0.00. Otherwise 100 samples at 44100
    // give 441.00.
    if (samples == 0.0f) {
        float2string(0.0f, text);
        return;
    }
    float2string(sampleRate / samples, text);
}

void AudioEffect::ms2string(float samples, char* text) {
    if (!text) return;
    // For example, 441 samples at 44100 give 10.00.
    float2string(samples * 1000.0f / sampleRate, text);
}

void AudioEffect::float2string(float value, char* text) {
    if (!text) return;
    // Size 9 holds eight characters plus the terminator; longer results are cut, so 123456.789
    // becomes 123456.7.
    std::snprintf(text, 9, "%.2f", static_cast<double>(value));
}

void AudioEffect::long2string(long value, char* text) {
    if (!text) return;
    // These bounds keep the digits within eight characters: 99999999 and -9999999 still fit, and
    // one more digit prints Huge! instead.
    if (value >= 100000000 || value <= -10000000) {
        std::snprintf(text, 9, "Huge!");
        return;
    }
    std::snprintf(text, 9, "%ld", value);
}

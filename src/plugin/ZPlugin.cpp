/*
 * Implements the plug-in base over AudioEffectX. Construction counts the instance and creates the
 * globals and the editor; destruction frees them in reverse and, with the last instance, the
 * process-wide GUI resources. The dispatcher handles the editor opcodes and forwards the rest.
 * Resume builds the name and directory strings once and turns on event delivery, and the notify
 * helpers reach the editor only while it is open.
 */
#include "plugin/ZPlugin.h"

#include <cstring>
#include <mutex>
#include <new>

#include "editor/ZGlobals.h"
#include "editor/ZPluginEditor.h"
#include "system/ZFilePath.h"

namespace {

// Hosts give at least 24 bytes for names and labels (most give 64 or more);
// every text copied here fits in 24 with its terminator.
void CopyText(char* out, const char* text) {
    // A null buffer is left alone; the getters below then report false.
    if (!out) return;
    std::strcpy(out, text);
}

// Indexed by the editor's HostApp() value; index 0 is also the answer for any value outside the
// table.
const char* const kHostNames[] = {
    "(unknown)",   "Sonar",     "Energy XT", "Project 5",  "FL Studio", "Cantabile", "SaviHost",
    "Melodyne",    "Cubase/Nuendo", "Cubase4/Nuendo4", "Samplitude", "Tracktion", "Phrazor", "Usine",
};

// The only capability strings canDo answers with 1; matching is exact and case-sensitive.
const char* const kCapabilities[] = {
    "sendVstMidiEvent", "sendVstEvents", "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo",
};

// Live instances of the process. The GUI state they share (GUI thread, X
// connection, tables) goes with the last one; the library itself stays
// loaded. Construction and destruction only, never the audio thread.
std::mutex instanceLock;
int instances = 0;

}  // namespace

// The base receives 128 programs and 9 parameters; `error` is passed on to the editor.
ZPlugin::ZPlugin(audioMasterCallback audioMaster_, int& error) : AudioEffectX(audioMaster_, 128, 9) {
    {
        std::lock_guard<std::mutex> hold(instanceLock);
        ++instances;
    }
    globals = new (std::nothrow) ZGlobals();
    // Either allocation may fail and leave a null pointer; the editor can also report a problem
    // through `error`.
    editorObject = new (std::nothrow) ZPluginEditor(this, globals, error);
    editor = editorObject;
    setFlag(effFlagsHasEditor, editorObject != nullptr);

    isSynth(true);
    setUniqueID(VstFourCC('V', 'o', 'r', 'n'));
    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing(true);
    hasVu(false);
    hasClip(false);
    programsAreChunks(true);
    canMono(true);
    suspended = true;
}

ZPlugin::~ZPlugin() {
    // The editor uses the shared GUI resources while it tears its windows
    // down, so it goes first.
    delete editorObject;
    editorObject = nullptr;
    editor = nullptr;
    delete effectNameString;
    effectNameString = nullptr;
    delete directoryString;
    directoryString = nullptr;
    delete globals;
    globals = nullptr;

    // The decrement and the release run under one lock, so two instances closing together cannot
    // both see zero.
    std::lock_guard<std::mutex> hold(instanceLock);
    if (--instances == 0) ZPluginEditor::ReleaseProcessResources();
}

VstIntPtr ZPlugin::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effEditGetRect:
            if (!ptr) return 0;
            *static_cast<ERect**>(ptr) = &editorRect;
            return reinterpret_cast<VstIntPtr>(&editorRect);
        case effEditOpen:
            if (!ptr || !editorObject) return 0;
            // `value` carries the host's display handle, handed over before the display check.
            ZPluginEditor::AdoptHostDisplay(reinterpret_cast<void*>(value));
            // Without an X connection there is nothing to show: refuse
            // rather than let the toolkit work on a null display.
            if (!ZPluginEditor::DisplayAvailable()) return 0;
            editorObject->open(ptr);
            return 1;
        case effEditClose:
            if (editorObject) editorObject->close();
            return 1;
        case effEditIdle: return 0;
        default: return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
}

void ZPlugin::open() {}
void ZPlugin::close() {}
void ZPlugin::setSampleRate(float rate) { sampleRate = rate; }
void ZPlugin::setBlockSize(VstInt32 size) { blockSize = size; }
void ZPlugin::suspend() { suspended = true; }

void ZPlugin::resume() {
    if (!effectNameString) {
        effectNameString = new (std::nothrow) drem::data::datastring<32, char>();
        if (effectNameString) {
            char name[128] = {};
            getEffectName(name);
            effectNameString->Append(name);
        }
    }
    if (!directoryString) {
        directoryString = new (std::nothrow) drem::data::datastring<32, char>();
        // getDirectory may answer null, and the string then stays empty; GetDir cuts the path at
        // its last slash into at most 511 characters.
        const char* path = static_cast<const char*>(getDirectory());
        if (directoryString && path) {
            char directory[512] = {};
            drem::system::ZFilePath::GetDir(path, directory, sizeof directory);
            directoryString->Append(directory);
        }
    }
    // Asks the host for MIDI events; suspended is cleared last, after the strings are built.
    wantEvents(1);
    suspended = false;
}

bool ZPlugin::getInputProperties(VstInt32, VstPinProperties*) { return false; }
bool ZPlugin::getOutputProperties(VstInt32, VstPinProperties*) { return false; }

bool ZPlugin::getEffectName(char* name) {
    CopyText(name, kEffectName);
    return name != nullptr;
}

bool ZPlugin::getVendorString(char* text) {
    CopyText(text, kVendorName);
    return text != nullptr;
}

bool ZPlugin::getProductString(char* text) {
    CopyText(text, kEffectName);
    return text != nullptr;
}

VstInt32 ZPlugin::getVendorVersion() { return kVendorVersion; }

VstInt32 ZPlugin::canDo(char* text) {
    // -1 answers both a null text and any string not in kCapabilities.
    if (!text) return -1;
    for (const char* capability : kCapabilities)
        if (std::strcmp(text, capability) == 0) return 1;
    return -1;
}

const char* ZPlugin::PluginHostName() const {
    if (!editorObject) return "";
    const int host = editorObject->HostApp();
    // A negative or too large host number maps to "(unknown)"; without an editor the name is
    // empty.
    if (host < 0 || host >= static_cast<int>(sizeof kHostNames / sizeof kHostNames[0])) return kHostNames[0];
    return kHostNames[host];
}

void ZPlugin::NotifyEditor() {
    if (editorObject && !EditorClosed()) editorObject->postUpdate();
}

void ZPlugin::NotifyEditorIndexed(VstInt32 index) {
    if (editorObject && !EditorClosed()) editorObject->postUpdateIndexed(index);
}

#pragma once
// The plug-in base: editor ownership, identity, capabilities, suspend and
// resume, and the recognition of the host.

#include <atomic>

#include "system/datastring.h"
#include "vst/AudioEffectX.h"

class ZGlobals;
class ZPluginEditor;

class ZPlugin : public AudioEffectX {
public:
    static constexpr int kVendorVersion = 100;
    static constexpr const char* kEffectName = "Vornix";
    static constexpr const char* kVendorName = "Vornix Project";  // at most 15 characters
    static constexpr const char* kSupportAddress = "support@vornix.invalid";

    ZPlugin(audioMasterCallback audioMaster, int& error);
    ~ZPlugin() override;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void open() override;
    void close() override;
    void setSampleRate(float sampleRate) override;
    void setBlockSize(VstInt32 blockSize) override;
    void suspend() override;
    void resume() override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(char* text) override;

    const char* PluginHostName() const;

    // The editor-closed flag is the hand-off between the plug-in and its
    // editor. An atomic rather than a locked flag: parameters are set from
    // the host's audio thread too, and notifying the editor must not wait.
    bool EditorClosed() const { return editorClosed.load(); }
    void SetEditorClosed(bool closed) { editorClosed.store(closed); }
    ZPluginEditor* Editor() const { return editorObject; }
    ZGlobals* Globals() const { return globals; }
    ERect& EditorRect() { return editorRect; }
    bool Suspended() const { return suspended; }
    const drem::data::datastring<32, char>* EffectNameString() const { return effectNameString; }
    const drem::data::datastring<32, char>* DirectoryString() const { return directoryString; }

protected:
    // Calls the editor's postUpdate / postUpdateIndexed when it is open;
    // both only set flags, so this is wait-free.
    void NotifyEditor();
    void NotifyEditorIndexed(VstInt32 index);

    std::atomic<bool> editorClosed{true};
    std::atomic<bool> suspended{true};  // read by the audio thread
    ZPluginEditor* editorObject = nullptr;
    ERect editorRect{0, 0, 125, 360};
    ZGlobals* globals = nullptr;
    drem::data::datastring<32, char>* effectNameString = nullptr;
    drem::data::datastring<32, char>* directoryString = nullptr;
};

#include "editor/ZPluginEditor.h"

#include <X11/Xlib.h>

#include <cstring>
#include <new>

#include "editor/ZDialogPopup.h"
#include "editor/ZGlobals.h"
#include "editor/ZInfoBox.h"
#include "editor/ZStaticData.h"
#include "gui/ZInfo.h"
#include "gui/ZXConnection.h"
#include "plugin/ZPlugin.h"
#include "threading/ShutDown.h"

namespace {

// Product-string rules, tested in this order; the first match decides.
struct HostRule {
    const char* needle;
    int host;
    bool refused;
};

const HostRule kHostRules[] = {
    {"Samplitude", 10, false}, {"SAVIHost", 6, false}, {"Melodyne", 7, false},  {"Tracktion", 11, false},
    {"Cantabile", 5, false},   {"Phrazor", 12, false}, {"Usine", 13, true},     {"energyXT", 2, false},
};

}  // namespace

ZPluginEditor::ZPluginEditor(AudioEffect* effect_, ZGlobals* globals_, int& status)
    : AEffEditor(effect_), globals(globals_), plugin(static_cast<ZPlugin*>(effect_)) {
    // Xlib is used from the host's thread, the GUI thread and the countdown.
    XInitThreads();
    for (auto& flag : parameterUpdateFlags) flag = 0;
    GetHostApp(status);
    popup = new (std::nothrow) ZDialogPopup();
}

ZPluginEditor::~ZPluginEditor() {
    if (editorOpen) close();
    delete popup;
    popup = nullptr;
}

ZIMessagePopup* ZPluginEditor::Popup() const { return popup; }

void ZPluginEditor::GetHostApp(int& status) {
    hostApp = 0;
    if (!plugin) return;
    char vendor[128] = {};
    char product[128] = {};
    plugin->getHostVendorString(vendor);
    plugin->getHostProductString(product);
    product[sizeof product - 1] = 0;  // the host may fill the whole buffer
    if (!product[0]) return;
    if (std::strstr(product, "Cubase")) {
        hostApp = plugin->getHostVendorVersion() > 8199 ? 9 : 8;
        return;
    }
    for (const HostRule& rule : kHostRules) {
        if (std::strstr(product, rule.needle)) {
            hostApp = rule.host;
            if (rule.refused) status = 3;
            return;
        }
    }
}

VstIntPtr ZPluginEditor::open(void* window) {
    systemWindow = window;
    hostWindow = reinterpret_cast<unsigned long>(window);
    if (globals) globals->parentWindow = hostWindow;
    if (plugin) plugin->SetEditorClosed(false);
    editorOpen = true;
    postUpdate();
    return 1;
}

void ZPluginEditor::close() {
    if (plugin) plugin->SetEditorClosed(true);
    editorOpen = false;
    hostWindow = 0;
    if (globals) {
        globals->parentWindow = 0;
        globals->defaultCursor = nullptr;
    }
}

void ZPluginEditor::idle() {
    if (!editorOpen) return;
    if (updateFlag.exchange(0)) {
        update();
    } else if (indexedUpdatePending.exchange(0)) {
        updateIndexed();
    }
}

void ZPluginEditor::idlestatic(void* editor) {
    if (editor) static_cast<ZPluginEditor*>(editor)->idle();
}

void ZPluginEditor::update() {
    for (auto& flag : parameterUpdateFlags) flag = 0;
    if (!editorOpen) return;
}

void ZPluginEditor::postUpdate() { updateFlag = 1; }

void ZPluginEditor::updateIndexed() {
    if (!editorOpen) return;
    for (int index = 0; index < 256; ++index) {
        if (parameterUpdateFlags[index].exchange(0)) {
        }
    }
}

void ZPluginEditor::postUpdateIndexed(long index) {
    // Callers pass parameter indexes 0..255; anything else would write
    // outside the flags, so it is ignored.
    if (static_cast<unsigned long>(index) > 255) return;
    parameterUpdateFlags[index] = 1;
    indexedUpdatePending = 1;
}

void ZPluginEditor::updateAtIndex(long index) {
    if (!editorOpen || static_cast<unsigned long>(index) > 255) return;
    parameterUpdateFlags[index] = 0;
}

void ZPluginEditor::idleslow() {}

void ZPluginEditor::AdoptHostDisplay(void* display) {
    drem::gui::ZXConnection::RecordHostDisplay(static_cast<Display*>(display));
}

// A failed attempt (no X server yet, or a wrong DISPLAY) is tried again by
// the next caller.
bool ZPluginEditor::DisplayAvailable() { return GuiLoad(dp.load()) != nullptr; }

void ZPluginEditor::ReleaseProcessResources() {
    // The message box goes too: it needs the GUI thread and the connection.
    ZInfoBox::Release();
    // No thread of ours may outlive what it uses: the GUI thread (which
    // draws with the caches and the connection) and every other thread of
    // the threading layer are stopped and finished before they go.
    drem::threading::ShutDown();
    GuiUnload();
    drem::gui::ZXConnection::ForgetHostDisplay();
}
void ZPluginEditor::Info(const char* text, const char* title) {
    drem::gui::ZInfo(text, title);
    ZInfoBox::Show(text, title);
}

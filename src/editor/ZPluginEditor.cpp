#include "editor/ZPluginEditor.h"

#include <X11/Xlib.h>

#include <cstring>
#include <new>

#include "editor/ZDialogPopup.h"
#include "editor/ZGlobals.h"
#include "editor/ZInfoBox.h"
#include "editor/ZPluginPanel.h"
#include "editor/ZStaticData.h"
#include "gui/ZCursor.h"
#include "gui/ZInfo.h"
#include "gui/ZToolkitHold.h"
#include "gui/ZXConnection.h"
#include "plugin/VSTPlugin.h"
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
    try {
        drem::gui::ZToolkitHold hold;
        if (editorOpen) CloseLocked();
        delete cursor;
        cursor = nullptr;
        delete panel;
        panel = nullptr;
        delete holderWindow;
        holderWindow = nullptr;
        holderWindowId = 0;
    } catch (...) {
    }
    // The popup takes the toolkit lock itself when it goes.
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

namespace {

// Whether the X window still exists on our connection (a host may destroy
// its window, and our panel inside it, before it closes the editor).
bool WindowAlive(Window window) {
    Display* display = dps.load();
    if (!display || !window) return false;
    drem::gui::ZXErrorTrap trap;
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, window, &attributes);
    return ok && !trap.Failed();
}

// "Vornix (<random number>)": top-level windows of every instance differ.
drem::data::datastring<32, char> WindowTitle(ZGlobals* globals) {
    drem::data::datastring<32, char> title("Vornix");
    title.Append(" (");
    title.Append(32, "%i", globals ? static_cast<int>(globals->random.Integer()) : 0);
    title.Append(")");
    return title;
}

}  // namespace

bool ZPluginEditor::PanelAlive() const { return panel && WindowAlive(panel->GetWindow()); }

VstIntPtr ZPluginEditor::open(void* window) {
    try {
        drem::gui::ZToolkitHold hold;
        // A second open without a close moves the panel to the new window.
        if (editorOpen) CloseLocked();
        systemWindow = window;
        hostWindow = reinterpret_cast<unsigned long>(window);
        if (globals) {
            globals->parentWindow = hostWindow;
            if (plugin && plugin->EffectNameString()) {
                globals->effectName = drem::data::datastring<32, char>();
                globals->effectName.Append(plugin->EffectNameString()->c_str());
            }
            if (plugin && plugin->DirectoryString()) {
                globals->pluginDirectory = drem::data::datastring<32, char>();
                globals->pluginDirectory.Append(plugin->DirectoryString()->c_str());
            }
        }
        // A panel whose window went with a host window destroyed before
        // effEditClose is dead: it is made again.
        if (panel && !PanelAlive()) {
            delete panel;
            panel = nullptr;
        }
        if (!holderWindow) {
            SetSize(ZPluginPanel::kWidth, ZPluginPanel::kHeight);
            const auto title = WindowTitle(globals);
            const unsigned id = globals ? static_cast<unsigned>(globals->TakeTopLevelId()) : 0;
            holderWindow = new drem::gui::ZControl(globals, nullptr, id, title.c_str(), 0, 0, 0, ZPluginPanel::kWidth,
                                                   ZPluginPanel::kHeight, 0, false);
            holderWindow->SetSize(ZPluginPanel::kWidth, ZPluginPanel::kHeight);
            holderWindowId = holderWindow->GetWindow();
        }
        if (!panel) {
            const auto title = WindowTitle(globals);
            const unsigned id = globals ? static_cast<unsigned>(globals->TakeTopLevelId()) : 0;
            panel = new ZPluginPanel(globals, nullptr, id, title.c_str(), 0x80001, 0, 0, ZPluginPanel::kWidth,
                                     ZPluginPanel::kHeight, static_cast<int>(hostWindow), false);
            panel->SetPlugin(static_cast<VSTPlugin*>(plugin));
            panel->LoadControls();
            SetSize(ZPluginPanel::kWidth, ZPluginPanel::kHeight);
        } else {
            panel->Reparent(static_cast<int>(hostWindow));
            SetSize(ZPluginPanel::kWidth, ZPluginPanel::kHeight);
        }
        cursor = new drem::gui::ZCursor();
        // The pointer is ours over our panel only; the host's window keeps
        // its own.
        cursor->window = panel->GetWindow();
        cursor->CreateDefault();
        if (globals) globals->defaultCursor = cursor;
        panel->Show();
        idleEntry = &ZPluginEditor::idlestatic;
        panel->CreateIdleTimer(kIdlePeriodMs, false);
        panel->CreateIdleFunction(&idleEntry, this);
        if (plugin) plugin->SetEditorClosed(false);
        editorOpen = true;
        postUpdate();
    } catch (...) {
        // Nothing may reach the host; the editor stays as far as it got.
    }
    return 1;
}

void ZPluginEditor::close() {
    try {
        drem::gui::ZToolkitHold hold;
        CloseLocked();
    } catch (...) {
    }
}

void ZPluginEditor::CloseLocked() {
    if (plugin) plugin->SetEditorClosed(true);
    editorOpen = false;
    if (panel) {
        panel->EndEdits();
        // Under the toolkit lock no idle pass is running, and none starts
        // before the function is gone.
        panel->DestroyIdleTimer();
        if (PanelAlive()) {
            panel->Reparent(static_cast<int>(holderWindowId));
            // Parked hidden: a closed editor keeps nothing of ours on screen.
            panel->Hide();
        }
    }
    hostWindow = 0;
    systemWindow = nullptr;
    if (globals) {
        globals->parentWindow = 0;
        globals->defaultCursor = nullptr;
    }
    delete cursor;
    cursor = nullptr;
}

void ZPluginEditor::DetachPlugin() {
    try {
        drem::gui::ZToolkitHold hold;
        if (editorOpen) CloseLocked();
        if (panel) panel->SetPlugin(nullptr);
    } catch (...) {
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
    if (!editorOpen || !panel) return;
    panel->RefreshControls(-1);
}

void ZPluginEditor::postUpdate() { updateFlag = 1; }

void ZPluginEditor::updateIndexed() {
    if (!editorOpen || !panel) return;
    for (int index = 0; index < 256; ++index) {
        if (parameterUpdateFlags[index].exchange(0)) panel->RefreshControls(index);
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
    if (panel) panel->RefreshControls(index);
}

void ZPluginEditor::SetSize(int width, int height) {
    if (plugin) {
        ERect& rect = plugin->EditorRect();
        rect.top = 0;
        rect.left = 0;
        rect.bottom = static_cast<VstInt16>(height);
        rect.right = static_cast<VstInt16>(width);
        char sizeWindow[] = "sizeWindow";
        if (plugin->canHostDo(sizeWindow) != 1 && hostWindow) {
            if (Display* display = dps.load()) {
                drem::gui::ZXErrorTrap trap;  // the host's window may be gone
                XResizeWindow(display, static_cast<Window>(hostWindow), static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
                XSync(display, False);
            }
        }
        plugin->sizeWindow(width, height);
    }
    if (panel) panel->SetSize(width, height);
}

void ZPluginEditor::idleslow() {
    if (panel) panel->TimerProc(0);
}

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

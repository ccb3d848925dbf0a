#pragma once
// The editor the host opens. Its header stays free of X: the plug-in side
// reaches the GUI only through this class.

#include <atomic>

#include "vst/AEffEditor.h"

class ZGlobals;
class ZPlugin;
class ZPluginPanel;
class ZMessageDialog;
class ZDialogPopup;
class ZIMessagePopup;
namespace drem::gui {
class ZControl;
class ZCursor;
}  // namespace drem::gui

class ZPluginEditor : public AEffEditor {
public:
    ZPluginEditor(AudioEffect* effect, ZGlobals* globals, int& status);
    ~ZPluginEditor() override;

    VstIntPtr open(void* window) override;
    void close() override;
    void idle() override;
    void update() override;
    void postUpdate() override;
    void updateIndexed() override;
    void postUpdateIndexed(long index) override;
    void updateAtIndex(long index) override;
    virtual void idleslow();

    // Closes the editor when open and makes the panel forget the plug-in:
    // nothing of the GUI thread calls into it afterwards. The plug-in calls
    // it first thing in its destructor.
    void DetachPlugin();

    // The panel's size: the plug-in's editor rectangle, the host's window
    // (unless the host sizes it on sizeWindow), the host told, the panel.
    void SetSize(int width, int height);
    // The period of the idle refresh on the GUI thread.
    static constexpr int kIdlePeriodMs = 22;

    static void idlestatic(void* editor);

    // The process-wide GUI state shared by all instances, taken down when
    // the last instance closes (and at process exit): every thread of the
    // toolkit is stopped and finished, then the GUI tables and the X
    // connection go, and the host's display is forgotten. A later instance
    // builds them again on first use.
    static void ReleaseProcessResources();
    // Tells the user about a failure without waiting.
    static void Info(const char* text, const char* title);

    // Records the display a host hands over with its first editor open.
    static void AdoptHostDisplay(void* display);
    // The one way into X for everything that shows a window (editor open,
    // popup, message box): opens our X connection when it is not open yet
    // (DISPLAY, else the host's display name), and with a new connection
    // builds the monitors, the palette and the GUI tables. Answers whether
    // a connection exists.
    static bool DisplayAvailable();

    void GetHostApp(int& status);
    int HostApp() const { return hostApp; }
    bool EditorOpen() const { return editorOpen; }
    unsigned long HostWindow() const { return hostWindow; }
    ZMessageDialog* MessageDialog() const { return messageDialog; }
    // The countdown's popup of this instance: created with the editor,
    // whether or not it is ever opened; its dialog is made on demand.
    ZIMessagePopup* Popup() const;
    bool UpdatePending() const { return updateFlag != 0; }
    bool IndexedUpdatePending() const { return indexedUpdatePending != 0; }
    bool ParameterUpdatePending(int index) const {
        return index >= 0 && index < 256 && parameterUpdateFlags[index] != 0;
    }

    ZPluginPanel* Panel() const { return panel; }
    unsigned long HolderWindowId() const { return holderWindowId; }

private:
    // close() with the toolkit lock held.
    void CloseLocked();
    // The panel exists and its window is still on the server.
    bool PanelAlive() const;

    void (*idleEntry)(void*) = nullptr;
    ZGlobals* globals;
    ZPluginPanel* panel = nullptr;
    ZPlugin* plugin;
    int hostApp = 0;
    // The flags below are set by whatever thread changes a parameter and
    // read by the GUI thread.
    std::atomic<int> indexedUpdatePending{0};
    std::atomic<bool> editorOpen{false};
    drem::gui::ZCursor* cursor = nullptr;
    unsigned long hostWindow = 0;
    drem::gui::ZControl* holderWindow = nullptr;
    ZMessageDialog* messageDialog = nullptr;
    unsigned long holderWindowId = 0;
    ZDialogPopup* popup = nullptr;
    std::atomic<unsigned char> parameterUpdateFlags[256] = {};
};

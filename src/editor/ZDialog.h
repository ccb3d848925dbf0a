#pragma once
// The toolkit's dialog window: a top-level window of its own, shown over the
// desktop, closed by its caller, a button of its own, or the window
// manager's close request. Optionally modal (ShowModal runs until it closes).
//
// The window is override-redirect, like the toolkit's other dialogs: it is
// mapped on top of every window, also of a full-screen host whose window
// manager keeps full-screen windows above "stay on top" ones, and it never
// takes the keyboard focus. It still carries the hints of a dialog that asks
// for attention (_NET_WM_WINDOW_TYPE_DIALOG, _NET_WM_STATE_ABOVE, the
// urgency hint, input hint false) for compositors and window managers that
// read them.
//
// Threads: like every control, it is worked on on the GUI thread or inside a
// ZToolkitHold. `showing` is atomic: other threads may read it (and the
// popup adapter sets it at the moment a show or close is asked for).

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "gui/ZWindow.h"

class ZGlobals;
namespace drem::gui {
class ZCursor;
namespace context {
class ZDrawFont;
}
}  // namespace drem::gui

class ZDialog : public drem::gui::ZWindow {
public:
    // The style of the dialog window: full input, banded, dialog.
    static constexpr int kDialogStyle = 0x880101;

    // Builds the hidden dialog window of width × height at (0, 0) with its
    // own shared GUI resources, named "ZDialog (ID <n>)".
    ZDialog(int width, int height);
    ~ZDialog() override;

    // Hides the dialog, clears `showing` and `modalLoop` (ending a modal
    // loop), then calls the closed hook when the dialog was showing.
    void CloseDialog() override;
    // Show(), Foreground(true), set `showing`; returns at once.
    virtual void ShowDialog();
    // Shows the dialog and returns when it is closed (OK, the window
    // manager's close request, or CloseDialog from anywhere). On the GUI
    // thread it runs passes of the pump inline; on another thread it waits
    // while the pump delivers, and must not be called with the toolkit lock
    // held (answers -1 then, leaving the dialog shown). Answers 0.
    virtual int ShowModal();

    bool Showing() const { return showing.load(); }
    bool ModalLoop() const { return modalLoop.load(); }
    // Sets the flag that others read, without touching the window: the
    // popup adapter marks the dialog shown or closed when it is asked to,
    // before the GUI thread gets to it.
    void MarkShowing(bool on) { showing.store(on); }
    // `hook(argument)` is called on the thread that closes the dialog (the
    // GUI thread for OK and the window manager), after it was closed.
    void SetClosedHook(void (*hook)(void*), void* argument) {
        closedHook = hook;
        closedArgument = argument;
    }
    ZGlobals* OwnGlobals() const { return ownGlobals; }
    drem::gui::context::ZDrawFont* TitleFont() const { return titleFont; }

protected:
    // Deletes the dialog's cursor; before the window goes.
    void ReleaseCursor();
    // Writes the window-manager hints of a dialog that wants attention.
    void MarkAsAttentionDialog();

    std::atomic<bool> showing{false};
    std::atomic<bool> modalLoop{false};
    drem::gui::context::ZDrawFont* titleFont = nullptr;
    ZGlobals* ownGlobals = nullptr;
    drem::gui::ZCursor* ownCursor = nullptr;

private:
    void (*closedHook)(void*) = nullptr;
    void* closedArgument = nullptr;
    std::mutex modalLock;  // with modalEnded: a modal loop off the GUI thread waits
    std::condition_variable modalEnded;
};

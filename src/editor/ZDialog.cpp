#include "editor/ZDialog.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "editor/ZGlobals.h"
#include "gui/ZCursor.h"
#include "gui/ZEventPump.h"
#include "gui/ZToolkitHold.h"
#include "gui/context/ZDrawFont.h"
#include "threading/ZGuiThread.h"

using drem::gui::ZCursor;
using drem::gui::ZToolkitHold;
using drem::gui::context::ZDrawFont;

namespace {

drem::data::datastring<32, char> DialogName(ZGlobals* globals) {
    return drem::data::datastring<32, char>(64, "ZDialog (ID %i)", globals ? static_cast<int>(globals->random.Integer()) : 0);
}

}  // namespace

ZDialog::ZDialog(int width, int height) {
    ZToolkitHold hold;
    ownGlobals = new ZGlobals();
    const auto dialogName = DialogName(ownGlobals);
    Create(ownGlobals, nullptr, static_cast<unsigned>(ownGlobals->TakeTopLevelId()), dialogName.c_str(), kDialogStyle,
           0, 0, width, height, 0, false);
    ownCursor = new ZCursor();
    ownCursor->window = window;
    if (window) ownCursor->CreateDefault();
    ownGlobals->defaultCursor = ownCursor;
    titleFont = new ZDrawFont(10, true, false, false, nullptr);
    MarkAsAttentionDialog();
}

ZDialog::~ZDialog() {
    ZToolkitHold hold;
    ReleaseCursor();
    // The children may still draw with the title font while the window
    // tree goes: the tree first, then what it used.
    CleanRessources();
    delete titleFont;
    titleFont = nullptr;
    delete ownGlobals;
    ownGlobals = nullptr;
}

void ZDialog::ReleaseCursor() {
    // The cursor is taken off the window while the window still exists.
    if (ownGlobals) ownGlobals->defaultCursor = nullptr;
    delete ownCursor;
    ownCursor = nullptr;
}

void ZDialog::MarkAsAttentionDialog() {
    Display* display = drem::gui::XDisplay();
    if (!display || !window) return;
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    Atom userTime = XInternAtom(display, "_NET_WM_USER_TIME", False);
    XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
    // A user time of 0 asks the window manager not to give the window the
    // focus when it is mapped: the user is typing into the host.
    long zero = 0;
    XChangeProperty(display, window, userTime, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&zero),
                    1);
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | XUrgencyHint;
        hints->input = False;
        XSetWMHints(display, window, hints);
        XFree(hints);
    }
}

void ZDialog::ShowDialog() {
    ZToolkitHold hold;
    Show();
    Foreground(true);
    showing = true;
}

void ZDialog::CloseDialog() {
    ZToolkitHold hold;
    const bool was = showing.exchange(false);
    Hide();
    bool modal;
    {
        std::lock_guard<std::mutex> guard(modalLock);
        modal = modalLoop.exchange(false);
    }
    if (modal) {
        modalEnded.notify_all();
        // A loop on the GUI thread waits in poll: wake it to see the flag.
        drem::threading::ZGuiThread::Instance().Wake();
    }
    if ((was || modal) && closedHook) closedHook(closedArgument);
}

int ZDialog::ShowModal() {
    drem::threading::ZGuiThread& gui = drem::threading::ZGuiThread::Instance();
    const bool onGuiThread = gui.OnThread();
    // Elsewhere the pump delivers the events, and it could not run a pass
    // while the caller holds the toolkit lock.
    if (!onGuiThread && gui.ToolkitLock().HeldByCaller()) return -1;
    {
        ZToolkitHold hold;
        Show();
        Foreground(true);
        showing = true;
        modalLoop = true;
        if (Display* display = drem::gui::XDisplay()) XFlush(display);
    }
    if (onGuiThread) {
        // Passes of the pump inline, nested in the current one: nobody else
        // reads the connection meanwhile.
        while (modalLoop.load()) gui.RunOnePass(-1);
        return 0;
    }
    // The pump reads the connection; this thread only waits for the end.
    if (!drem::gui::ZEventPump::Hold()) return -1;
    {
        std::unique_lock<std::mutex> guard(modalLock);
        modalEnded.wait(guard, [this] { return !modalLoop.load(); });
    }
    drem::gui::ZEventPump::Drop();
    return 0;
}

/*
 * Owns one top-level X window for the plug-in's editor. The constructor interns the window-manager
 * atoms in a single request. Create then makes the window, names it, pins its size through size
 * hints, and asks for close requests and destroy notices; Map shows it. The main loop calls
 * DrainEvents to learn whether the window should close or is already gone, and Destroy, also run
 * by the destructor, removes it once. The id, width and height are atomics, so Resize and the
 * getters may run on another thread.
 */
#include "EditorWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace {
constexpr int kLargest = 16384;
}

EditorWindow::EditorWindow(Display* display_) : display(display_) {
    char names[][24] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "_NET_WM_PID", "UTF8_STRING"};
    char* pointers[5] = {names[0], names[1], names[2], names[3], names[4]};
    Atom atoms[5] = {};
    // If interning fails, every atom stays None.
    if (XInternAtoms(display, pointers, 5, False, atoms)) {
        wmProtocols = atoms[0];
        wmDeleteWindow = atoms[1];
        netWmName = atoms[2];
        netWmPid = atoms[3];
        utf8String = atoms[4];
    }
}

EditorWindow::~EditorWindow() { Destroy(); }

bool EditorWindow::Create(const std::string& title, int w, int h) {
    // A second Create while a window exists fails, and so does any size outside 1 to 16384.
    if (window.load() || w <= 0 || h <= 0 || w > kLargest || h > kLargest) return false;
    const int screen = DefaultScreen(display);
    const Window id = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(w),
                                          static_cast<unsigned>(h), 0, BlackPixel(display, screen),
                                          BlackPixel(display, screen));
    if (!id) return false;
    window = id;
    width = w;
    height = h;
    XStoreName(display, id, title.c_str());
    // WM_NAME carries the title for older window managers; _NET_WM_NAME carries it as UTF-8 with
    // an explicit byte length, so no terminator is needed.
    XChangeProperty(display, id, netWmName, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // Xlib takes format-32 property data as longs, hence the long.
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, id, netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    char resName[] = "vornix-host";
    char resClass[] = "VornixHost";
    XClassHint classHint{resName, resClass};
    XSetClassHint(display, id, &classHint);
    if (XWMHints* hints = XAllocWMHints()) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display, id, hints);
        XFree(hints);
    }
    FixSize(w, h);
    Atom protocols[] = {wmDeleteWindow};
    // With WM_DELETE_WINDOW registered, the close button sends a ClientMessage that DrainEvents
    // sees, instead of the window manager cutting the connection.
    XSetWMProtocols(display, id, protocols, 1);
    // StructureNotifyMask is what delivers DestroyNotify to DrainEvents.
    XSelectInput(display, id, StructureNotifyMask);
    // XSync waits until the server has handled every request above, so the id can be used as soon
    // as Create returns.
    XSync(display, False);
    return true;
}

void EditorWindow::FixSize(int w, int h) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    // A plug-in's editor has the size it asks for: the window manager must
    // not offer to resize it.
    hints->flags = PSize | PMinSize | PMaxSize;
    hints->width = hints->min_width = hints->max_width = w;
    hints->height = hints->min_height = hints->max_height = h;
    XSetWMNormalHints(display, window.load(), hints);
    XFree(hints);
}

bool EditorWindow::Resize(int w, int h) {
    const Window id = window.load();
    if (!id || w <= 0 || h <= 0 || w > kLargest || h > kLargest) return false;
    // The hints are changed before the resize. With the old equal minimum and maximum still in
    // place, the window manager could hold the window at its former size.
    FixSize(w, h);
    XResizeWindow(display, id, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFlush(display);
    width = w;
    height = h;
    return true;
}

void EditorWindow::Map() {
    if (!window.load()) return;
    XMapWindow(display, window.load());
    XFlush(display);
}

EditorWindow::Event EditorWindow::DrainEvents() {
    Event result = Event::kNone;
    const Window id = window.load();
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        // Events for other windows, and any that arrive before Create, are read and dropped.
        if (!id || event.xany.window != id) continue;
        if (event.type == ClientMessage && event.xclient.message_type == wmProtocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == wmDeleteWindow) {
            // A close request never overrides a destroy already seen in the same batch, while a
            // later destroy does override a close request.
            if (result == Event::kNone) result = Event::kCloseRequest;
        } else if (event.type == DestroyNotify) {
            // Someone else destroyed it (xkill, a session ending).
            destroyed = true;
            result = Event::kDestroyed;
        }
    }
    return result;
}

void EditorWindow::Destroy() {
    // exchange makes a second Destroy, or the destructor after Destroy, do nothing.
    const Window id = window.exchange(0);
    if (!id) return;
    // A window the server has already destroyed is not destroyed again.
    if (!destroyed) XDestroyWindow(display, id);
    XSync(display, False);
}

#pragma once
// Turns X events into calls on controls: the body of ZControl::eventProc,
// the pointer-state rules, the key translation. One table entry per X event
// type.

#include <X11/Xlib.h>

namespace drem::gui {

class ZControl;

class ZEventDispatch {
public:
    // Presses of one button at most this many milliseconds apart (X server
    // time) make a double click.
    static constexpr unsigned kDoubleClickMs = 359;

    // Key classes.
    enum KeyClasses { kCharacter = 0, kModifier = 3, kSpecial = 4, kFunction = 5 };

    // eventProc: events of another display, of no window or of a window
    // that is not one of our live controls answer 0 and touch nothing. On
    // the GUI thread (or with the toolkit lock held) the event is
    // dispatched now; on another thread a copy is handed to the GUI thread
    // (answer 1).
    static int Deliver(XEvent* event);
    // Dispatches an event of the control's window; GUI thread or toolkit
    // lock. Answers as eventProc.
    static int Dispatch(ZControl* control, XEvent* event);
    // The toolkit's key code and class for an X key symbol.
    static void TranslateKey(unsigned long keySymbol, int* code, int* keyClass);

private:
    using Handler = int (*)(ZControl* control, XEvent* event);
    static const Handler* Table();

    static int OnKey(ZControl* control, XEvent* event);
    static int OnButtonPress(ZControl* control, XEvent* event);
    static int OnButtonRelease(ZControl* control, XEvent* event);
    static int OnMotion(ZControl* control, XEvent* event);
    static int OnCrossing(ZControl* control, XEvent* event);
    static int OnFocusIn(ZControl* control, XEvent* event);
    static int OnFocusOut(ZControl* control, XEvent* event);
    static int OnExpose(ZControl* control, XEvent* event);
    static int OnNoExpose(ZControl* control, XEvent* event);
    static int OnUnmap(ZControl* control, XEvent* event);
    static int OnMap(ZControl* control, XEvent* event);
    static int OnConfigure(ZControl* control, XEvent* event);
    static int OnDestroyed(ZControl* control, XEvent* event);
    static int OnClient(ZControl* control, XEvent* event);

    static void SetCursor(ZControl* control);
    static void FreeCursor(ZControl* control);
    static void CursorIfInside(ZControl* control, ZControl* frame);
    static void Report(ZControl* control, int index);
};

}  // namespace drem::gui

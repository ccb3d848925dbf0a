/*
 * Routes X events of the plug-in's own display to the control that owns the window, keeping
 * per-control mouse and key flags and reporting each change to the control. Deliver ignores
 * foreign connections, refreshes the keyboard map, and hands events seen off the GUI thread to
 * that thread as heap copies. On the GUI thread, Dispatch picks a handler from a table indexed by
 * event type. Handlers write the flag array from MouseState and redirect key, release and motion
 * events to the capture holder. They call back into the control, which may tear it down, so they
 * check cleaning after each callback before touching it again.
 */
#include "gui/ZEventDispatch.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <new>

#include "editor/ZGlobals.h"
#include "gui/ZControl.h"
#include "gui/ZControlTable.h"
#include "gui/ZCursor.h"
#include "gui/ZEventPump.h"
#include "gui/ZToolTipData.h"
#include "gui/ZXConnection.h"
#include "gui/context/ZInput.h"
#include "threading/ZGuiThread.h"

namespace drem::gui {

namespace {

using context::ZInput;
using threading::ZGuiThread;

// A row covers the key symbols from first to last inclusive; code -3 turns a keypad digit into its
// character, and any code of 0 or more is used as given.
struct KeyRow {
    unsigned long first;
    unsigned long last;
    int code;  // -1: the key symbol itself; -2: the digit's character
    int keyClass;
};

// Rows are scanned in order and the first match wins; main and keypad keys with the same meaning
// map to the same code and class.
const KeyRow kKeys[] = {
    {XK_space, XK_space, 32, 0},
    {XK_KP_Space, XK_KP_Space, 32, 0},
    {XK_asterisk, XK_asterisk, 42, 0},
    {XK_KP_Multiply, XK_KP_Multiply, 42, 0},
    {XK_plus, XK_plus, 43, 0},
    {XK_KP_Add, XK_KP_Add, 43, 0},
    {XK_comma, XK_comma, 44, 0},
    {XK_KP_Separator, XK_KP_Separator, 44, 0},
    {XK_minus, XK_minus, 45, 0},
    {XK_KP_Subtract, XK_KP_Subtract, 45, 0},
    {XK_period, XK_period, 46, 0},
    {XK_KP_Decimal, XK_KP_Decimal, 46, 0},
    {XK_slash, XK_slash, 47, 0},
    {XK_KP_Divide, XK_KP_Divide, 47, 0},
    {XK_0, XK_9, -2, 0},
    {XK_KP_0, XK_KP_9, -3, 0},
    {XK_equal, XK_equal, 61, 0},
    {XK_KP_Equal, XK_KP_Equal, 61, 0},
    {XK_Return, XK_Return, 0, 4},
    {XK_KP_Enter, XK_KP_Enter, 0, 4},
    {XK_Escape, XK_Escape, 1, 4},
    {XK_Tab, XK_Tab, 2, 4},
    {XK_KP_Tab, XK_KP_Tab, 2, 4},
    {XK_BackSpace, XK_BackSpace, 3, 4},
    {XK_Delete, XK_Delete, 4, 4},
    {XK_KP_Delete, XK_KP_Delete, 4, 4},
    {XK_Insert, XK_Insert, 5, 4},
    {XK_KP_Insert, XK_KP_Insert, 5, 4},
    {XK_Up, XK_Up, 6, 4},
    {XK_KP_Up, XK_KP_Up, 6, 4},
    {XK_Down, XK_Down, 7, 4},
    {XK_KP_Down, XK_KP_Down, 7, 4},
    {XK_Left, XK_Left, 8, 4},
    {XK_KP_Left, XK_KP_Left, 8, 4},
    {XK_Right, XK_Right, 9, 4},
    {XK_KP_Right, XK_KP_Right, 9, 4},
    {XK_Prior, XK_Prior, 10, 4},
    {XK_KP_Prior, XK_KP_Prior, 10, 4},
    {XK_Next, XK_Next, 11, 4},
    {XK_KP_Next, XK_KP_Next, 11, 4},
    {XK_Home, XK_Home, 12, 4},
    {XK_KP_Home, XK_KP_Home, 12, 4},
    {XK_End, XK_End, 13, 4},
    {XK_KP_End, XK_KP_End, 13, 4},
    {XK_Caps_Lock, XK_Caps_Lock, 14, 4},
    {XK_Print, XK_Print, 15, 4},
    {XK_Pause, XK_Pause, 16, 4},
    {XK_Break, XK_Break, 16, 4},
    {XK_Shift_L, XK_Shift_R, 17, 3},
    {XK_Control_L, XK_Control_R, 18, 3},
    {XK_Alt_L, XK_Alt_R, 19, 3},
    {XK_KP_F1, XK_KP_F4, -1, 5},
    {XK_F1, XK_F24, -1, 5},
};

// An event of ours that reached eventProc on another thread, carried to
// the GUI thread.
void DeliverCopy(void* argument) {
    // The control is looked up again at delivery because its window may have been forgotten since
    // the post; the copy is freed either way.
    auto* copy = static_cast<XEvent*>(argument);
    if (ZControl* control = ZControlTable::Instance().ByWindow(copy->xany.window))
        ZEventDispatch::Dispatch(control, copy);
    delete copy;
}

// A null control gives null flags, and OnKey, OnButtonRelease and OnMotion test for that before
// writing.
bool* Flags(ZControl* control) { return control ? control->MouseState() : nullptr; }

}  // namespace

void ZEventDispatch::TranslateKey(unsigned long keySymbol, int* code, int* keyClass) {
    // A symbol found in no row keeps itself as the code, with class kCharacter; for example,
    // XK_KP_7 gives code '7' and class 0, and XK_F5 keeps its symbol with class 5.
    int c = static_cast<int>(keySymbol);
    int k = kCharacter;
    for (const KeyRow& row : kKeys) {
        if (keySymbol < row.first || keySymbol > row.last) continue;
        k = row.keyClass;
        if (row.code == -1)
            c = static_cast<int>(keySymbol);
        else if (row.code == -2)
            c = '0' + static_cast<int>(keySymbol - XK_0);
        else if (row.code == -3)
            c = '0' + static_cast<int>(keySymbol - XK_KP_0);
        else
            c = row.code;
        break;
    }
    // Either output pointer may be null.
    if (code) *code = c;
    if (keyClass) *keyClass = k;
}

int ZEventDispatch::Deliver(XEvent* event) {
    if (!event) return 0;
    Display* ours = XDisplay();
    // The host's own connections and windows: not ours, nothing touched.
    if (!ours || event->xany.display != ours) return 0;
    // Only the pump's own thread, or a caller holding the toolkit lock, may dispatch at once; any
    // other thread must post.
    const bool here = ZEventPump::OnPumpThread() || ZGuiThread::Instance().ToolkitLock().HeldByCaller();
    if (event->type == MappingNotify) {
        if (event->xmapping.request != MappingKeyboard && event->xmapping.request != MappingModifier) return 0;
        // Updates Xlib's keyboard tables so that later XLookupString calls use the new map;
        // pointer mapping requests are left alone.
        XRefreshKeyboardMapping(&event->xmapping);
        return 1;
    }
    const Window window = event->xany.window;
    if (!window) return 0;
    if (!here) {
        // Only events for windows of a known control are copied and posted; a failed allocation or
        // a failed post drops the event, frees the copy and returns 0.
        if (!ZControlTable::Instance().ByWindow(window)) return 0;
        auto* copy = new (std::nothrow) XEvent(*event);
        if (!copy) return 0;
        if (ZGuiThread::Instance().Post(&DeliverCopy, copy, [](void* a) { delete static_cast<XEvent*>(a); }))
            return 1;
        delete copy;
        return 0;
    }
    ZControl* control = ZControlTable::Instance().ByWindow(window);
    if (!control) return 0;
    return Dispatch(control, event);
}

const ZEventDispatch::Handler* ZEventDispatch::Table() {
    // The table is zero-initialised, so event types without a handler read as null and Dispatch
    // returns 0 for them; the lambda behind the static flag fills the table once, on the first
    // call.
    static Handler table[LASTEvent] = {};
    static const bool filled = [] {
        table[KeyPress] = &OnKey;
        table[KeyRelease] = &OnKey;
        table[ButtonPress] = &OnButtonPress;
        table[ButtonRelease] = &OnButtonRelease;
        table[MotionNotify] = &OnMotion;
        table[EnterNotify] = &OnCrossing;
        table[LeaveNotify] = &OnCrossing;
        table[FocusIn] = &OnFocusIn;
        table[FocusOut] = &OnFocusOut;
        table[Expose] = &OnExpose;
        table[NoExpose] = &OnNoExpose;
        table[UnmapNotify] = &OnUnmap;
        table[MapNotify] = &OnMap;
        table[ConfigureNotify] = &OnConfigure;
        table[DestroyNotify] = &OnDestroyed;
        table[ClientMessage] = &OnClient;
        return true;
    }();
    (void)filled;
    return table;
}

int ZEventDispatch::Dispatch(ZControl* control, XEvent* event) {
    // The event type is range-checked before it indexes the table.
    if (!control || !event || event->type < 0 || event->type >= LASTEvent) return 0;
    // A control being torn down takes no more events.
    if (control->cleaning || !control->input) return 0;
    Handler handler = Table()[event->type];
    return handler ? handler(control, event) : 0;
}

void ZEventDispatch::SetCursor(ZControl* control) {
    // If any link from the control to the default cursor is missing, the cursor is left untouched.
    if (control && control->globals && control->globals->defaultCursor) control->globals->defaultCursor->Set();
}

void ZEventDispatch::FreeCursor(ZControl* control) {
    if (control && control->globals && control->globals->defaultCursor) control->globals->defaultCursor->Free();
}

// Passes the control's flag array together with the index of the flag that changed.
void ZEventDispatch::Report(ZControl* control, int index) { control->MouseStateChanged(Flags(control), index); }

// Sets the cursor when the pointer lies in `frame`'s client area.
void ZEventDispatch::CursorIfInside(ZControl* control, ZControl* frame) {
    // frame is the control whose client area is tested, and control is the one whose cursor is
    // set.
    if (!control->globals || !frame || !frame->window) return;
    Display* display = frame->owner.Live();
    if (!display) return;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // The trap catches X errors from the two queries, for example when frame's window is gone, and
    // a caught error skips the cursor.
    ZXErrorTrap trap;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &mask)) return;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(display, DefaultRootWindow(display), frame->window, rx, ry, &x, &y, &child) ||
        trap.Failed())
        return;
    // x and y are in frame's window coordinates, which match clientRect with its origin at 0,0.
    if (frame->clientRect.Contains(ZControl::Point(x, y))) SetCursor(control);
}

int ZEventDispatch::OnKey(ZControl* control, XEvent* event) {
    // A disabled control swallows the key, returning 1 like the other exits of this handler.
    if (!control->Enabled()) return 1;
    // While a control holds the capture it receives every key, whichever window the event came
    // from.
    ZControl* target = capture ? capture : control;
    bool* flags = Flags(target);
    if (!flags) return 1;
    const bool down = event->type == KeyPress;
    char text[20] = {};
    KeySym symbol = NoSymbol;
    // XLookupString turns the key code and modifier state into the key symbol used below.
    XLookupString(&event->xkey, text, sizeof text, &symbol, nullptr);
    int code = 0, keyClass = 0;
    TranslateKey(symbol, &code, &keyClass);
    // The modifier flags follow the modifier keys themselves and are set before modifiers is
    // built, so pressing Shift reports modifiers 1 and releasing it reports 0.
    if (symbol == XK_Shift_L || symbol == XK_Shift_R) flags[ZInput::kShift] = down;
    if (symbol == XK_Control_L || symbol == XK_Control_R) flags[ZInput::kControl] = down;
    if (symbol == XK_Alt_L || symbol == XK_Alt_R) flags[ZInput::kAlt] = down;
    // The bits add up as Shift 1, Control 2 and Alt 4, so Control with Alt gives 6.
    const int modifiers =
        (flags[ZInput::kShift] ? 1 : 0) + (flags[ZInput::kControl] ? 2 : 0) + (flags[ZInput::kAlt] ? 4 : 0);
    if (down) {
        for (const ZKeyBinding& binding : target->keyBindings) {
            // The binding's int symbol goes through unsigned so that it compares with the KeySym
            // without sign extension.
            if (static_cast<unsigned long>(static_cast<unsigned>(binding.keySymbol)) == symbol) {
                ZKeyBinding record{0, binding.keySymbol, modifiers};
                // Only the first matching binding fires, sending 11 and 4 with a pointer to
                // record, which lives on the stack only for the length of this call.
                target->SendEvent(11, 4, 0, 0.0f, &record, target, nullptr);
                break;
            }
        }
    }
    // The binding's listener may have torn the target down.
    if (!target->cleaning) target->KeyStateChanged(code, down, modifiers, keyClass);
    return 1;
}

int ZEventDispatch::OnButtonPress(ZControl* control, XEvent* event) {
    // The cursor is set even when the control is disabled.
    SetCursor(control);
    if (!control->Enabled()) return 1;
    const XButtonEvent& press = event->xbutton;
    bool* flags = Flags(control);
    ZInput* in = control->input;
    // Buttons 4 and 5 are the wheel: they report kWheel with the direction flags and clear every
    // button-down flag, without touching the double-click timing.
    if (press.button == 4 || press.button == 5) {
        ZControl* wheel = control;
        const unsigned both = ZControl::kStyleWheelToParent | ZControl::kStyleWheelToParent2;
        // The wheel goes to the parent only when both wheel-to-parent bits are set; a parent that
        // is missing, disabled or without input swallows it.
        if ((control->style & both) == both) {
            wheel = control->parent;
            if (!wheel || !wheel->Enabled() || !wheel->input) return 1;
        }
        bool* w = Flags(wheel);
        w[ZInput::kWheel] = true;
        w[ZInput::kLeftDown] = w[ZInput::kRightDown] = w[ZInput::kMiddleDown] = false;
        w[ZInput::kWheelUp] = press.button == 4;
        w[ZInput::kWheelDown] = press.button == 5;
        wheel->Modifiers(static_cast<int>(press.state));
        Report(wheel, ZInput::kWheel);
        if (!wheel->cleaning) wheel->MousePosition(press.x, press.y);
        return 1;
    }
    int pressIndex = -1;
    // Sets one flag and clears the other two, returning its index only when the flag was newly
    // set, so a repeated press without a release reports nothing.
    auto setOnly = [flags](int on, int offA, int offB) {
        const bool was = flags[on];
        flags[on] = true;
        flags[offA] = flags[offB] = false;
        return was ? -1 : on;
    };
    if (press.button == 1) pressIndex = setOnly(ZInput::kLeftDown, ZInput::kRightDown, ZInput::kMiddleDown);
    if (press.button == 2) pressIndex = setOnly(ZInput::kMiddleDown, ZInput::kLeftDown, ZInput::kRightDown);
    if (press.button == 3) pressIndex = setOnly(ZInput::kRightDown, ZInput::kLeftDown, ZInput::kMiddleDown);

    int doubleIndex = -1;
    const unsigned time = static_cast<unsigned>(press.time);
    // Unsigned subtraction keeps the gap right across a wrap of the server's millisecond clock: a
    // last press at 4294967200 and a new one at 100 are 196 apart.
    if (in->lastPressTime != 0 && time - in->lastPressTime <= kDoubleClickMs &&
        static_cast<int>(press.button) == in->lastButton) {
        // A third quick press of the same button also counts as a double, because each press
        // restarts the timing.
        if (press.button == 1) doubleIndex = setOnly(ZInput::kLeftDouble, ZInput::kRightDouble, ZInput::kMiddleDouble);
        if (press.button == 2) doubleIndex = setOnly(ZInput::kMiddleDouble, ZInput::kLeftDouble, ZInput::kRightDouble);
        if (press.button == 3) doubleIndex = setOnly(ZInput::kRightDouble, ZInput::kLeftDouble, ZInput::kMiddleDouble);
    }
    // A zero server time would read as "no press yet".
    in->lastPressTime = time ? time : 1;
    in->lastButton = static_cast<int>(press.button);

    flags[ZInput::kInside] = true;
    flags[ZInput::kEntered] = flags[ZInput::kLeft] = flags[ZInput::kReleased] = flags[ZInput::kWheel] = false;
    control->Modifiers(static_cast<int>(press.state));
    // A double press is reported instead of the plain press, not as well as it.
    if (doubleIndex >= 0)
        Report(control, doubleIndex);
    else if (pressIndex >= 0)
        Report(control, pressIndex);
    if (control->cleaning) return 0;
    // Auto-capture grabs only when no capture is held yet.
    if ((control->style & ZControl::kStyleAutoCapture) && !flags[ZInput::kCaptured]) {
        control->MouseSetCapture();
        // Reported only when the grab was taken.
        if (flags[ZInput::kCaptured]) Report(control, ZInput::kCaptured);
        if (control->cleaning) return 0;
    }
    // The position is set last, after every report, and only if the control survived them.
    control->MousePosition(press.x, press.y);
    return 0;
}

int ZEventDispatch::OnButtonRelease(ZControl* control, XEvent* event) {
    if (!control->Enabled()) return 1;
    // The release goes to the capture holder, so it ends a drag that left the control's window.
    ZControl* target = capture ? capture : control;
    bool* flags = Flags(target);
    if (!flags) return 1;
    const XButtonEvent& release = event->xbutton;
    // kReleased is reported only when it changes from unset to set; the move, button, double and
    // wheel flags are all cleared.
    const bool wasReleased = flags[ZInput::kReleased];
    flags[ZInput::kReleased] = true;
    for (int i : {ZInput::kMoving, ZInput::kLeftDown, ZInput::kRightDown, ZInput::kMiddleDown, ZInput::kLeftDouble,
                  ZInput::kRightDouble, ZInput::kMiddleDouble, ZInput::kWheel})
        flags[i] = false;
    // kInside, which OnCrossing keeps current for the capture holder, decides between a release
    // inside, which keeps the cursor, and one outside, which marks kLeft and frees the cursor.
    if (flags[ZInput::kInside]) {
        flags[ZInput::kEntered] = flags[ZInput::kLeft] = false;
        SetCursor(target);
    } else {
        flags[ZInput::kEntered] = false;
        flags[ZInput::kLeft] = true;
        FreeCursor(target);
    }
    target->Modifiers(static_cast<int>(release.state));
    if (!wasReleased) Report(target, ZInput::kReleased);
    if (target->cleaning) return 0;
    target->MousePosition(release.x, release.y);
    // The auto-capture is let go only after the release has been reported, and that change is then
    // reported as kCaptured.
    if ((target->style & ZControl::kStyleAutoCapture) && flags[ZInput::kCaptured]) {
        target->MouseReleaseCapture();
        Report(target, ZInput::kCaptured);
    }
    return 0;
}

int ZEventDispatch::OnMotion(ZControl* control, XEvent* event) {
    SetCursor(control);
    if (!control->Enabled()) return 1;
    ZControl* target = capture ? capture : control;
    bool* flags = Flags(target);
    if (!flags) return 1;
    const XMotionEvent& motion = event->xmotion;
    if (flags[ZInput::kInside]) {
        // kMoving is reported once per run of motion, on the first motion after entering or after
        // a release cleared it; later motions only update the position.
        const bool report = flags[ZInput::kEntered] || !flags[ZInput::kMoving];
        flags[ZInput::kEntered] = flags[ZInput::kWheel] = false;
        flags[ZInput::kMoving] = true;
        target->Modifiers(static_cast<int>(motion.state));
        if (report) Report(target, ZInput::kMoving);
    } else {
        // Outside, motion reports nothing and clears the movement flags, but the position is still
        // updated.
        flags[ZInput::kEntered] = flags[ZInput::kMoving] = flags[ZInput::kWheel] = false;
        target->Modifiers(static_cast<int>(motion.state));
    }
    if (!target->cleaning) target->MousePosition(motion.x, motion.y);
    return 0;
}

int ZEventDispatch::OnCrossing(ZControl* control, XEvent* event) {
    const bool enter = event->type == EnterNotify;
    if (enter)
        SetCursor(control);
    else
        FreeCursor(control);
    if (!control->Enabled()) return 1;
    bool* flags = Flags(control);
    if (capture) {
        // Other controls see no crossing while one holds the capture; the
        // holder keeps knowing whether the pointer is over it, so that a
        // release outside reads as one.
        if (capture == control) flags[ZInput::kInside] = enter;
        return 1;
    }
    const XCrossingEvent& crossing = event->xcrossing;
    int index = -1;
    if (enter) {
        flags[ZInput::kInside] = true;
        // kEntered and kLeft are each reported only when they change, not on repeated crossings of
        // the same kind.
        if (!flags[ZInput::kEntered]) index = ZInput::kEntered;
        flags[ZInput::kEntered] = true;
        flags[ZInput::kLeft] = false;
        if (control->tooltipData && (control->state & ZControl::kStateTooltip))
            control->ShowTooltip(control->tooltipData->Place());
    } else {
        flags[ZInput::kEntered] = flags[ZInput::kInside] = false;
        if (!flags[ZInput::kLeft]) index = ZInput::kLeft;
        flags[ZInput::kLeft] = true;
        if (control->tooltipData && (control->state & ZControl::kStateTooltip)) control->HideTooltip();
    }
    if (control->cleaning) return 0;
    // Without a capture, a crossing clears the press and double flags, so a button held into or
    // out of the control does not read as down.
    if (!flags[ZInput::kCaptured]) {
        for (int i : {ZInput::kLeftDown, ZInput::kRightDown, ZInput::kMiddleDown, ZInput::kLeftDouble,
                      ZInput::kRightDouble, ZInput::kMiddleDouble})
            flags[i] = false;
    }
    flags[ZInput::kWheel] = false;
    control->Modifiers(static_cast<int>(crossing.state));
    if (index >= 0) Report(control, index);
    if (control->cleaning) return 0;
    control->MousePosition(crossing.x, crossing.y);
    // Hover outlines are redrawn after every crossing.
    if (control->style & ZControl::kStyleHoverOutline) control->RefreshOutlines();
    return 0;
}

int ZEventDispatch::OnFocusIn(ZControl* control, XEvent*) {
    control->Focussing(true);
    // The cursor is set only if the pointer lies in the control's own client area.
    CursorIfInside(control, control);
    return 0;
}

int ZEventDispatch::OnFocusOut(ZControl* control, XEvent* event) {
    const int detail = event->xfocus.detail;
    // Focus moving into one of our own inner windows, or a pointer-root
    // notification, is no loss of focus.
    const bool lost = detail != NotifyInferior && detail != NotifyPointer;
    if (lost && capture) {
        // Whoever holds the capture lets go: a grab that outlives the focus
        // would keep the pointer stuck to a window the user left.
        ZControl* holder = capture;
        bool* flags = Flags(holder);
        // Whether the grab had been reported is read before the release; the report goes to the
        // holder, which need not be this control.
        const bool reported = flags && flags[ZInput::kCaptured];
        holder->MouseReleaseCapture();
        if (reported && (holder->style & ZControl::kStyleAutoCapture)) Report(holder, ZInput::kCaptured);
        if (control->cleaning) return 0;
    }
    // A dialog that owns a menu closes it on any focus-out, whether or not it counts as lost.
    if ((control->style & ZControl::kStyleDialog) && (control->style & ZControl::kStyleMenuOwner)) control->CloseMenu();
    control->Focussing(false);
    return 0;
}

int ZEventDispatch::OnExpose(ZControl* control, XEvent* event) {
    if (!control->Visible()) return 0;
    Display* display = event->xany.display;
    XEvent more;
    // Pending exposes of the same window are dropped, so a burst of them is painted once, over the
    // whole client area.
    while (XCheckTypedWindowEvent(display, control->window, Expose, &more)) {
    }
    control->Draw(control->clientRect);
    XFlush(display);
    return 0;
}

// NoExpose needs no drawing and only returns 1.
int ZEventDispatch::OnNoExpose(ZControl*, XEvent*) { return 1; }

int ZEventDispatch::OnUnmap(ZControl* control, XEvent*) {
    // The pointer may now lie over the parent, so the parent's client area is tested for the
    // cursor.
    if (control->parent) CursorIfInside(control, control->parent);
    // An unmap from before the last Show (or a host reparenting the window,
    // which maps it again) leaves a shown control visible.
    if (!control->shown) control->state &= ~ZControl::kStateVisible;
    return 0;
}

int ZEventDispatch::OnMap(ZControl* control, XEvent*) {
    CursorIfInside(control, control);
    // The pump's hold follows Show and Hide only; a map from before the
    // last Hide leaves a hidden control hidden.
    if (control->shown) control->state |= ZControl::kStateVisible;
    return 0;
}

int ZEventDispatch::OnConfigure(ZControl* control, XEvent* event) {
    // Pending configure events of the window are drained and only the newest is applied;
    // windowRect is in the parent's coordinates, while clientRect starts at 0,0.
    XEvent newest = *event;
    XEvent more;
    while (XCheckTypedWindowEvent(event->xany.display, control->window, ConfigureNotify, &more)) newest = more;
    const XConfigureEvent& c = newest.xconfigure;
    control->windowRect = ZControl::Rectangle(c.x, c.y, c.x + c.width, c.y + c.height);
    control->clientRect = ZControl::Rectangle(0, 0, c.width, c.height);
    return 0;
}

int ZEventDispatch::OnDestroyed(ZControl* control, XEvent* event) {
    // Destroyed by the server with a parent of another client: the window
    // can no longer receive events; the control stays until its owner
    // deletes it.
    if (event->xdestroywindow.window != control->window) return 0;
    // The id is saved because the control's window field is cleared before the table forgets the
    // window.
    const Window gone = control->window;
    control->window = 0;
    control->madeWindow = false;
    control->shown = false;
    control->state &= ~ZControl::kStateVisible;
    control->HoldPump(false);
    // A destroyed holder no longer keeps the capture.
    if (capture == control) capture = nullptr;
    ZControlTable::Instance().ForgetWindow(gone);
    return 0;
}

int ZEventDispatch::OnClient(ZControl* control, XEvent* event) {
    const XClientMessageEvent& message = event->xclient;
    Display* display = event->xany.display;
    const Atom type = message.message_type;
    // Interned by the control's creation; compared by atom, which names
    // exactly one string.
    static thread_local Atom region = 0, area = 0, outlines = 0, enteredMenu = 0, leftMenu = 0, protocols = 0;
    static thread_local unsigned generation = ~0u;
    // The atoms are kept per thread and interned again whenever the connection's generation
    // changes, since atoms from an earlier connection need not match; passing False creates any
    // that are missing.
    if (generation != ZXConnection::Generation()) {
        region = XInternAtom(display, "WM_PAINT_REGION", False);
        area = XInternAtom(display, "WM_PAINT_AREA", False);
        outlines = XInternAtom(display, "WM_PAINT_OUTLINES", False);
        enteredMenu = XInternAtom(display, "WM_MENU_ENTERED", False);
        leftMenu = XInternAtom(display, "WM_MENU_LEFT", False);
        protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        generation = ZXConnection::Generation();
    }
    if (type == region) {
        control->DrawRegion(control->pendingRegion);
        XFlush(display);
        return 1;
    }
    if (type == area) {
        // The area value comes from the message's second long.
        control->DrawArea(static_cast<unsigned>(message.data.l[1]));
        XFlush(display);
        return 1;
    }
    if (type == outlines) {
        // The outlines span the window's full size from the origin.
        control->DrawOutlines(
            ZControl::Rectangle(0, 0, control->windowRect.Width(), control->windowRect.Height()));
        XFlush(display);
        return 1;
    }
    // Menu enter and leave messages are accepted without any action.
    if (type == enteredMenu || type == leftMenu) return 1;
    // Any WM_PROTOCOLS message, whatever its data, closes a dialog that is not a root dialog, or
    // else stops an application window; any other control returns 0.
    if (type == protocols) {
        if ((control->style & ZControl::kStyleDialog) && !(control->style & ZControl::kStyleRootDialog)) {
            control->CloseDialog();
            return 1;
        }
        if (control->style & ZControl::kStyleApplication) {
            control->Stop();
            return 1;
        }
        return 0;
    }
    return 0;
}

}  // namespace drem::gui

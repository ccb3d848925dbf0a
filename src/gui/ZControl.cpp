/*
 * Implements the toolkit's base control: each control registers in ZControlTable at construction
 * and gets a serial, Create makes its X window (application, dialog or override-redirect child)
 * and indexes it by window, and teardown runs CleanUp, then DestroyXWindow, then Unregister.
 * Repaints are requested by sending the window synthetic Expose events or client messages, so the
 * drawing happens later through dispatch, while colours and pointer state live in the drawing and
 * input contexts the control owns. Timer ticks and posted calls reach the GUI thread naming the
 * control by serial, so a control destroyed meanwhile is just not found. The state shared between
 * controls is the global capture pointer and the pump holds taken while a control is shown or its
 * timer runs.
 */
#include "gui/ZControl.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "editor/ZGlobals.h"
#include "gui/ZAtoms.h"
#include "gui/ZColour.h"
#include "gui/ZControlTable.h"
#include "gui/ZCursor.h"
#include "gui/ZDisplay.h"
#include "gui/ZEventDispatch.h"
#include "gui/ZEventPump.h"
#include "gui/ZToolkitHold.h"
#include "gui/ZToolTip.h"
#include "gui/ZToolTipData.h"
#include "gui/context/ZDrawCache.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZInput.h"
#include "threading/ZGuiThread.h"
#include "threading/ZMutexID.h"
#include "threading/ZTimer.h"
#include "threading/ZTimerIdle.h"
#include "threading/ZTimerObject.h"

namespace drem::gui {

// The one control holding the pointer grab, or null; set by MouseSetCapture and cleared on
// release, on a failed grab, in Destroy and in the destructor, so a destroyed control does not
// stay captured.
ZControl* capture = nullptr;

namespace {

using threading::ZGuiThread;


// Width and height are kept within kMinSize..kMaxSize at creation and in SetSize, so a zero or
// negative size never reaches XCreateWindow or XResizeWindow.
int ClampSize(int v) { return v < ZControl::kMinSize ? ZControl::kMinSize : (v > ZControl::kMaxSize ? ZControl::kMaxSize : v); }

// X positions are 16-bit signed.
int ClampPosition(int v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

// Whether the window exists (a window id handed to us may be stale or made
// up); its errors are caught, not printed.
bool WindowExists(Display* display, Window window) {
    // Window 0 is never a window, so no round trip is made for it.
    if (!window) return false;
    // The trap stays in place until return, so a BadWindow from the request below shows up in
    // Failed() instead of reaching the printing handler; XGetWindowAttributes waits for the
    // server's reply, so the error has arrived by the time it is checked.
    ZXErrorTrap trap;
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, window, &attributes);
    return ok && !trap.Failed();
}

void SetProperty32(Display* display, Window window, Atom name, Atom type, const long* values, int n) {
    // A convention atom the server did not know is 0 in ZAtoms; such a property is skipped rather
    // than set under atom 0.
    if (!name) return;
    XChangeProperty(display, window, name, type, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(values),
                    n);
}

// Given to ZXConnection as its test of whether a window belongs to one of our controls, answered
// by asking the control table.
bool QuietWindow(XID window) { return ZControlTable::Instance().Ours(window); }

// A call posted to the GUI thread names its control by serial, not by pointer, so a control
// destroyed before the call runs is simply not found.
struct PostedCall {
    std::uint64_t serial;
    void (*function)(ZControl*);
};

void RunPosted(void* argument) {
    auto* call = static_cast<PostedCall*>(argument);
    // FromSerial answers null once the control has unregistered; the function is then skipped, but
    // the record is freed either way.
    if (ZControl* control = ZControl::FromSerial(call->serial)) call->function(control);
    delete call;
}

// What TimerTick carries to the GUI thread: the control's serial plus the tick's identifier and
// time, which are copied into the event record there.
struct PostedTick {
    std::uint64_t serial;
    int identifier;
    int time;
};

}  // namespace

// ---- construction and teardown ----

ZControl::ZControl(ZGlobals* globals_, ZControl* parent_, unsigned id_)
    : globals(globals_), parent(parent_), id(id_) {
    // Registration comes first, so the control has a serial and can be found in the table before
    // anything else refers to it.
    Register();
}

ZControl::ZControl(ZGlobals* globals_, ZControl* parent_, unsigned id_, const char* name_, int style_, int x, int y,
                   int width, int height, int parentWindow_, bool flag)
    : globals(globals_), parent(parent_), id(id_) {
    Register();
    // Not virtual here: a derived class's Create runs from its own constructor.
    ZControl::Create(globals_, parent_, id_, name_, style_, x, y, width, height, parentWindow_, flag);
}

void ZControl::Register() {
    ZXConnection::SetQuietWindowTest(&QuietWindow);
    // This serial is what posted calls, queued ticks and the dremWnd property use to find the
    // control again.
    serial = ZControlTable::Instance().Add(this);
}

void ZControl::Unregister() { ZControlTable::Instance().Remove(this, serial); }

ZControl::~ZControl() {
    ZToolkitHold hold;
    // Teardown order: CleanUp frees timers and contexts while the window still exists, then the
    // window is destroyed, and only then is the control removed from the table, so lookups by
    // serial keep working until the very end.
    cleaning = true;
    // Qualified so the base CleanUp runs; in a destructor a derived override could not be reached
    // anyway.
    ZControl::CleanUp();
    if (capture == this) capture = nullptr;
    DestroyXWindow();
    Unregister();
    keyBindings.clear();
}

void ZControl::DestroyXWindow() {
    // A shown control and a running timer each hold the pump once; both holds are given back here,
    // whether or not there is a window.
    HoldPump(false);
    if (timerHeld) {
        timerHeld = false;
        ZEventPump::Drop();
    }
    shown = false;
    if (!window) return;
    // The id is cleared before the server is told, so nothing in this control reaches for it
    // afterwards.
    const Window gone = window;
    window = 0;
    if (!madeWindow) return;  // a drawable someone else made and keeps
    madeWindow = false;
    // Taken out of the window index before the destroy, so an event already queued for this id no
    // longer finds the control.
    ZControlTable::Instance().ForgetWindow(gone);
    // The destroy is sent only while owner still answers a display; without one no request is
    // made.
    if (Display* display = owner.Live()) {
        // Already destroyed with a parent of another client: the BadWindow
        // that follows is ours and expected (see ZXConnection).
        XDestroyWindow(display, gone);
        XFlush(display);
    }
}

void ZControl::HoldPump(bool on) {
    // The pump is held at most once per control, so repeated Show and Hide calls cannot unbalance
    // Hold and Drop.
    if (on == pumpHeld) return;
    if (on) {
        // pumpHeld records whether Hold succeeded, so a failed hold is never matched by a Drop.
        pumpHeld = ZEventPump::Hold();
    } else {
        pumpHeld = false;
        ZEventPump::Drop();
    }
}

// Like the destructor but keeps the registration and serial, so the control can be Created again;
// Create clears cleaning and cleanedUp and makes new contexts.
void ZControl::Destroy() {
    ZToolkitHold hold;
    cleaning = true;
    CleanUp();
    if (capture == this) capture = nullptr;
    DestroyXWindow();
}

// Only marks the control as being torn down: a child Created with it as parent then goes
// elsewhere, Focus does nothing and ticks reaching the GUI thread are not delivered.
void ZControl::CleanRessources() { cleaning = true; }

void ZControl::CleanUp() {
    // Runs once per Create: cleanedUp stays set until Create resets it, so the destructor after a
    // Destroy does not free anything twice.
    if (cleanedUp) return;
    ZToolkitHold hold;
    cleaning = true;
    // The base PrepareCleanUp hides the window while it still exists.
    PrepareCleanUp();
    delete idleTimer;
    idleTimer = nullptr;
    // The timer is stopped and deleted, which also gives back the pump hold it took.
    StopTimer(true);
    // Only auto-capturing controls release the grab and reset their input here; for the others
    // Destroy and the destructor just clear the capture pointer.
    if (style & kStyleAutoCapture) {
        if (capture == this) MouseReleaseCapture();
        if (input) input->Reset();
    }
    // Contexts go last, after the steps above that may still use input; each pointer is nulled,
    // and the methods below check for null, so later calls do nothing.
    delete tooltipData;
    tooltipData = nullptr;
    delete drawing;
    drawing = nullptr;
    delete input;
    input = nullptr;
    cleanedUp = true;
}

void ZControl::PrepareCleanUp() {
    if (window) Hide();
}

// ---- Create ----

int ZControl::Create(ZGlobals* globals_, ZControl* parent_, unsigned id_, const char* name_, int style_, int x, int y,
                     int width, int height, int parentWindow_, bool) {
    ZToolkitHold hold;
    // Created again: the old window goes first.
    if (window) DestroyXWindow();
    // A parent that is being torn down has no window to hold ours.
    if (parent_ && parent_->cleaning) parent_ = nullptr;
    globals = globals_;
    parent = parent_;
    style = static_cast<unsigned>(style_);
    // The flag is set here and cleared again either by the failure paths below or by the closing
    // Hide.
    state |= kStateVisible;
    id = id_;
    name = String(name_ ? name_ : "");
    // Example: x = 40000 with width 0 becomes x = 32767 and width kMinSize, so windowRect spans
    // 32767 to 32767 + kMinSize.
    width = ClampSize(width);
    height = ClampSize(height);
    x = ClampPosition(x);
    y = ClampPosition(y);
    windowRect = Rectangle(x, y, x + width, y + height);
    clientRect = Rectangle(0, 0, width, height);
    // Every per-window field is reset, since Create may run again on a control that was Destroyed.
    previousFocus = 0;
    reserved3 = 0;
    reserved2 = 0;
    cleaning = false;
    cleanedUp = false;
    inputWhenParentDisabled = false;
    unnamedFlag = false;
    interactive = true;

    Display* display = ZXConnection::Open(nullptr, dp.load());
    ZXConnection::InstallErrorHandler();
    // Without a display the control still gets drawing and input contexts, so its methods work
    // windowless, but it is left not visible and Create answers 0.
    if (!display) {
        state &= ~kStateVisible;
        CreateContexts();
        return 0;
    }
    // Every later request goes through owner.Live(), recorded here for the connection just opened.
    owner = ZXOwner();
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    // Missing conventions are asked for again here, as window creation is where their properties
    // get set.
    const ZAtoms a = ZAtoms::Of(display, true);

    // Application wins over dialog when both bits are set; the 3-pixel border applies only to
    // bordered application and dialog windows, since child windows are always made with 0.
    const bool application = (style & kStyleApplication) != 0;
    const bool dialog = !application && (style & kStyleDialog) != 0;
    const bool bordered = (style & kStyleBordered) != 0;
    const unsigned border = bordered ? 3 : 0;

    // Application windows and root dialogs go under the root; others go into the parent control's
    // window, else the window id passed in, else the root, e.g. no parent and parentWindow_ 0
    // leaves the root.
    Window into = root;
    if (!application && !(dialog && (style & kStyleRootDialog))) {
        if (parent && parent->window) {
            into = parent->window;
        } else if (parentWindow_) {
            // The int is widened through unsigned so an id with its top bit set is not
            // sign-extended into a 64-bit Window.
            into = static_cast<Window>(static_cast<unsigned>(parentWindow_));
        }
    }
    // A parent window that is gone (or never was) would fail the creation;
    // the root window takes its place.
    if (into != root && !WindowExists(display, into)) into = root;
    // parentWindow keeps the window actually used, which is the root after the fallback.
    parentWindow = into;

    // Zero-initialised; each branch names in its value mask the fields the server should read.
    XSetWindowAttributes attributes{};
    attributes.event_mask = kEventMask;
    Window made = 0;
    {
        // Errors from the creation are trapped and checked after XSync, which waits until the
        // server has handled every request sent so far.
        ZXErrorTrap trap;
        if (application) {
            attributes.save_under = True;
            // Unbordered top-level windows bypass the window manager through override_redirect, so
            // it neither places nor decorates them; bordered ones are managed.
            attributes.override_redirect = bordered ? False : True;
            made = XCreateWindow(display, into, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                 border, CopyFromParent, CopyFromParent, CopyFromParent,
                                 CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
        } else if (dialog) {
            attributes.save_under = True;
            attributes.override_redirect = bordered ? False : True;
            attributes.do_not_propagate_mask = 0x200F;
            // The default visual in a parent of another visual needs its
            // own colormap and border pixel, or the creation fails.
            attributes.colormap = DefaultColormap(display, screen);
            attributes.border_pixel = BlackPixel(display, screen);
            made = XCreateWindow(display, into, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                 border, DefaultDepth(display, screen), InputOutput, DefaultVisual(display, screen),
                                 CWOverrideRedirect | CWSaveUnder | CWEventMask | CWDontPropagate | CWColormap |
                                     CWBorderPixel,
                                 &attributes);
        } else {
            XFlush(display);
            // Child windows always bypass the window manager; only this toolkit positions them.
            attributes.override_redirect = True;
            made = XCreateWindow(display, into, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask,
                                 &attributes);
        }
        XSync(display, False);
        // XCreateWindow hands back an id even when the server refuses the request, so after a
        // trapped error the id is given up, destroyed, and the creation counts as failed.
        if (trap.Failed() && made) {
            XDestroyWindow(display, made);
            made = 0;
        }
    }
    // A failed creation leaves the control windowless but usable, as with no display, and answers
    // 0.
    if (!made) {
        state &= ~kStateVisible;
        CreateContexts();
        return 0;
    }
    window = made;
    madeWindow = true;
    // Indexed by window so FromWindow and event dispatch find this control from an event's window.
    ZControlTable::Instance().SetWindow(this, window);
    // A dialog's input selection is replaced after creation by the narrower mask unless
    // kStyleFullInput asks for the full kEventMask.
    if (dialog) XSelectInput(display, window, (style & kStyleFullInput) ? kEventMask : 0x228000);

    if (application || dialog) {
        // Only top-level windows join the delete-window protocol, and only when the server knows
        // the atom; the atom is stored in the control and its address passed.
        deleteWindowAtom = a.deleteWindow;
        if (deleteWindowAtom) XSetWMProtocols(display, window, &deleteWindowAtom, 1);
        // Title and icon name are set both as text properties and as plain names, the same four
        // calls SetTitleText makes.
        XTextProperty text;
        text.value = reinterpret_cast<unsigned char*>(const_cast<char*>(name.c_str()));
        text.encoding = XA_WM_NAME;
        text.format = 8;
        text.nitems = std::strlen(name.c_str());
        XSetWMName(display, window, &text);
        XSetWMIconName(display, window, &text);
        XStoreName(display, window, name.c_str());
        XSetIconName(display, window, name.c_str());
        // Unless turned off, the size, minimum and maximum hints are all the created size, asking
        // a window manager to keep the window exactly width by height.
        if (!(style & kStyleNoSizeHints)) {
            XSizeHints hints{};
            hints.flags = PSize | PMinSize | PMaxSize | PResizeInc;
            hints.width = hints.min_width = hints.max_width = width;
            hints.height = hints.min_height = hints.max_height = height;
            XSetWMNormalHints(display, window, &hints);
        }
    }
    // An unbordered window asks every known decoration convention for no frame; SetProperty32
    // skips each one whose atom the server lacks.
    if (!bordered) {
        const long motif[4] = {2, 0, 0, 0};
        SetProperty32(display, window, a.motifHints, a.motifHints, motif, 4);
        const long win[1] = {0};
        SetProperty32(display, window, a.winHints, a.winHints, win, 1);
        const long kwm[1] = {2};
        SetProperty32(display, window, a.kwmDecoration, a.kwmDecoration, kwm, 1);
        const long types[2] = {static_cast<long>(a.kdeOverride), static_cast<long>(a.typeNormal)};
        SetProperty32(display, window, a.netWmWindowType, XA_ATOM, types, 2);
    }
    // Ties the window to the toolkit. Nothing reads a pointer back from the
    // server: events find their control in our own table.
    const long mark[1] = {static_cast<long>(serial & 0x7FFFFFFF)};
    // Masked to 31 bits so the value stays non-negative as a 32-bit property item.
    SetProperty32(display, window, a.dremWnd, a.dremWnd, mark, 1);
    ZEventPump::Publish(display, window);

    // Contexts are made before the Hide, and the window starts unmapped: Show must be called to
    // map it.
    CreateContexts();
    Hide();
    return 1;
}

// Replaces any previous contexts, freeing the old ones first, so a repeated Create or a failed one
// keeps exactly one of each.
void ZControl::CreateContexts() {
    delete drawing;
    drawing = new context::ZDrawing(this, globals);
    delete input;
    input = new context::ZInput();
}

// ---- simple virtual defaults ----

void ZControl::LoadControls() {}

void ZControl::Reparent(int window_) {
    ZToolkitHold hold;
    // Visibility is saved first, since Hide clears it, and restored after the move; the window
    // keeps windowRect's position within the new parent.
    const bool wasVisible = Visible();
    Hide();
    Display* display = owner.Live();
    // Without a display or window the control stays hidden even if it was visible before.
    if (!display || !window) return;
    // A window argument of 0 means the root; an id that does not exist falls back to the root as
    // in Create.
    Window into = window_ ? static_cast<Window>(static_cast<unsigned>(window_)) : DefaultRootWindow(display);
    if (!WindowExists(display, into)) into = DefaultRootWindow(display);
    parentWindow = into;
    XReparentWindow(display, window, into, windowRect.left, windowRect.top);
    if (wasVisible) Show();
}

void ZControl::ReparentChildren() {}

// Copies only save-under, event mask, do-not-propagate mask and override-redirect from another
// window; a failing query or an id of 0 leaves this window unchanged.
void ZControl::Inherit(int from) {
    Display* display = owner.Live();
    if (!display || !window || !from) return;
    XWindowAttributes source;
    {
        ZXErrorTrap trap;
        if (!XGetWindowAttributes(display, static_cast<Window>(static_cast<unsigned>(from)), &source) ||
            trap.Failed())
            return;
    }
    XSetWindowAttributes copy{};
    copy.save_under = source.save_under;
    // your_event_mask is the mask this client selected on the source window, which becomes this
    // client's mask on ours.
    copy.event_mask = source.your_event_mask;
    copy.do_not_propagate_mask = source.do_not_propagate_mask;
    copy.override_redirect = source.override_redirect;
    XChangeWindowAttributes(display, window, CWSaveUnder | CWEventMask | CWDontPropagate | CWOverrideRedirect, &copy);
}

void ZControl::SetType(int) {}

void ZControl::Enable(bool on) {
    SetStateFlag(kStateEnabled, on);
    Refresh();
}

void ZControl::EnableChildren(bool) {}

void ZControl::Show() {
    ZToolkitHold hold;
    // Already visible: no second map, pump hold or repaint.
    if (Visible()) return;
    Display* display = owner.Live();
    if (!display || !window) return;
    XMapRaised(display, window);
    state |= kStateVisible;
    shown = true;
    // The pump is held while the control is shown, then a full repaint is queued.
    HoldPump(true);
    Refresh();
}

void ZControl::Hide() {
    ZToolkitHold hold;
    // shown and the pump hold are given up even when the Visible flag was already clear.
    shown = false;
    HoldPump(false);
    if (!Visible()) return;
    state &= ~kStateVisible;
    Display* display = owner.Live();
    if (!display || !window) return;
    XUnmapWindow(display, window);
    // Flushed so the window leaves the screen now rather than with the next request.
    XFlush(display);
}

void ZControl::Reset() {}
void ZControl::Toggle() {}

void ZControl::Move(int dx, int dy) {
    // windowRect moves unclamped; only the position sent to the server is clamped, so windowRect
    // can leave the 16-bit range while the window stops at its edge.
    windowRect = windowRect.Offset(Point(dx, dy));
    if (Display* display = owner.Live(); display && window)
        XMoveWindow(display, window, ClampPosition(windowRect.left), ClampPosition(windowRect.top));
}

void ZControl::Move(Point& offset) { Move(offset.x, offset.y); }
void ZControl::Move(const Point& offset) { Move(offset.x, offset.y); }

void ZControl::Center() { ZDisplay().AllMonitorRects().CenterOnWindow(this); }

void ZControl::Center(Point& point) { ZDisplay().AllMonitorRects().CenterOnWindow(this, point); }

// The flag is ignored; the window is only raised in the stacking order, not given focus.
void ZControl::Foreground(bool) {
    if (Display* display = owner.Live(); display && window) XRaiseWindow(display, window);
}

void ZControl::Minimized() {
    if (style & kStyleMenuOwner) CloseMenu();
}

void ZControl::WindowClose() {}
void ZControl::WindowMinimize(bool) {}
void ZControl::WindowMaximize(bool) {}
void ZControl::CloseDialog() {}
void ZControl::ClearState() {}

void ZControl::CloseTip() {
    if (tooltipData) tooltipData->Close();
}

void ZControl::Focussing(bool on) { SetStateFlag(kStateFocussed, on); }

void ZControl::Focus(bool on) {
    // Asking the server for the current focus first means focusing twice keeps the first
    // previousFocus, and unfocusing does nothing unless this window has the focus.
    if (cleaning || !Visible()) return;
    Display* display = owner.Live();
    if (!display || !window) return;
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    if (on) {
        if (current == window) return;
        // Remembered so that Focus(false) can hand the focus back.
        previousFocus = current;
        ZXErrorTrap trap;  // not viewable yet: the request fails harmlessly
        XSetInputFocus(display, window, RevertToNone, CurrentTime);
        XSync(display, False);
    } else if (current == window) {
        ZXErrorTrap trap;  // the previous window may be gone
        // Without a remembered window the focus goes to PointerRoot, following the pointer.
        XSetInputFocus(display, previousFocus ? previousFocus : PointerRoot, RevertToNone, CurrentTime);
        XSync(display, False);
    }
}

// Focuses the parent of the host window in globals->parentWindow when that parent is not the root,
// else the host itself; a failing query changes nothing.
void ZControl::FocusTopParent() {
    Display* display = owner.Live();
    if (!display || !globals || !globals->parentWindow) return;
    Window target = static_cast<Window>(globals->parentWindow);
    ZXErrorTrap trap;
    Window root = 0, up = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(display, target, &root, &up, &kids, &n) && !trap.Failed()) {
        // The child list is not used but Xlib allocated it, so it is freed.
        if (kids) XFree(kids);
        if (up && up != root) target = up;
        XSetInputFocus(display, target, RevertToNone, CurrentTime);
        XSync(display, False);
    }
}

void ZControl::ActivateOwner() {
    if (parent) parent->Focus(true);
}

// ---- repaint requests ----

void ZControl::SendToSelf(XEvent& xevent, long mask) {
    // Sent to our own window without propagation; with NoEventMask it goes to the window's
    // creating client, this one, so it comes back through the event queue and is handled later.
    Display* display = owner.Live();
    if (!display || !window) return;
    xevent.xany.display = display;
    xevent.xany.window = window;
    XSendEvent(display, window, False, mask, &xevent);
}

// A full repaint is asked for as a synthetic Expose at 0,0 the size of windowRect; the drawing
// happens when the event is dispatched.
void ZControl::Refresh() {
    ZToolkitHold hold;
    if (!Visible()) return;
    XEvent e{};
    e.type = Expose;
    e.xexpose.width = windowRect.Width();
    e.xexpose.height = windowRect.Height();
    SendToSelf(e, ExposureMask);
    if (Display* display = owner.Live()) XFlush(display);
}

// Rectangle to Expose: (10, 20, 110, 70) gives x 10, y 20, width 100 and height 50.
void ZControl::RefreshRectangle(const Rectangle& r) {
    ZToolkitHold hold;
    if (!Visible()) return;
    XEvent e{};
    e.type = Expose;
    e.xexpose.x = r.left;
    e.xexpose.y = r.top;
    e.xexpose.width = r.right - r.left;
    e.xexpose.height = r.bottom - r.top;
    SendToSelf(e, ExposureMask);
    if (Display* display = owner.Live()) XFlush(display);
}

// The region cannot travel in the event, so it is left in pendingRegion for the handler of the
// paintRegion message; a second call before that replaces it.
void ZControl::RefreshRegion(context::ZDrawRegion* region) {
    ZToolkitHold hold;
    if (!Visible()) return;
    Display* display = owner.Live();
    if (!display) return;
    XEvent e{};
    e.type = ClientMessage;
    e.xclient.message_type = ZAtoms::Of(display).paintRegion;
    e.xclient.format = 32;
    pendingRegion = region;
    SendToSelf(e, NoEventMask);
    XFlush(display);
}

// The area number travels in data.l[1], the other slots stay 0.
void ZControl::RefreshArea(unsigned area) {
    ZToolkitHold hold;
    if (!Visible()) return;
    Display* display = owner.Live();
    if (!display) return;
    XEvent e{};
    e.type = ClientMessage;
    e.xclient.message_type = ZAtoms::Of(display).paintArea;
    e.xclient.format = 32;
    e.xclient.data.l[1] = static_cast<long>(area);
    SendToSelf(e, NoEventMask);
    XFlush(display);
}

// Width and height travel in data.l[3] and data.l[4].
void ZControl::RefreshOutlines() {
    ZToolkitHold hold;
    if (!Visible()) return;
    Display* display = owner.Live();
    if (!display) return;
    XEvent e{};
    e.type = ClientMessage;
    e.xclient.message_type = ZAtoms::Of(display).paintOutlines;
    e.xclient.format = 32;
    e.xclient.data.l[3] = windowRect.Width();
    e.xclient.data.l[4] = windowRect.Height();
    SendToSelf(e, NoEventMask);
    XFlush(display);
}

void ZControl::RefreshControls(long) {}

// ---- drawing ----

void ZControl::Draw(const Rectangle& r) {
    // Background first, then the optional band, then outlines on top; without a drawing context
    // nothing is drawn.
    if (!drawing) return;
    drawing->DrawBackground(r, false);
    // Banded controls get a 10-pixel black band inside each edge of r, a blue frame on r, and a
    // blue square from (left+1, top+1) to (left+10, top+10).
    if (style & kStyleBanded) {
        context::ZDrawCache* cache = context::ZDrawCache::Shared();
        if (cache) {
            const int band = ZCOL(0, 0, 0);
            const int frame = ZCOL(0, 0, 255);
            drawing->SetPen(cache->FindPen(band));
            drawing->SetBrush(cache->FindBrush(band));
            drawing->FillRect(r.left, r.top, r.right, r.top + 10);
            drawing->FillRect(r.left, r.top, r.left + 10, r.bottom);
            drawing->FillRect(r.right - 10, r.top, r.right, r.bottom);
            drawing->FillRect(r.left, r.bottom - 10, r.right, r.bottom);
            drawing->SetPen(cache->FindPen(frame));
            drawing->DrawRect(r);
            drawing->SetBrush(cache->FindBrush(frame));
            drawing->FillRect(r.left + 1, r.top + 1, r.left + 10, r.top + 10);
        }
    }
    DrawOutlines(r);
}

void ZControl::DrawRegion(context::ZDrawRegion*) {}
void ZControl::DrawArea(unsigned) {}

void ZControl::DrawOutlines(const Rectangle& r) {
    if (!(style & kStyleOutlined) || !drawing) return;
    context::ZDrawCache* cache = context::ZDrawCache::Shared();
    if (!cache) return;
    // The frame colour follows Enabled(), which also looks at the parents.
    drawing->SetPen(cache->FindPen(drawing->GetFrameColour(Enabled(), false)));
    drawing->DrawRect(r);
}

void ZControl::DrawBorder(const Rectangle& r) {
    // Bordered controls fill r entirely with black, covering whatever was drawn there.
    if (!(style & kStyleBordered) || !drawing) return;
    context::ZDrawCache* cache = context::ZDrawCache::Shared();
    if (!cache) return;
    const int black = ZCOL(0, 0, 0);
    drawing->SetPen(cache->FindPen(black));
    drawing->SetBrush(cache->FindBrush(black));
    drawing->FillRect(r.left, r.top, r.right, r.bottom);
}

void ZControl::SetBitmaps(context::ZDrawBitmap*, context::ZDrawBitmap*) {}

// ---- pointer and keys ----

void ZControl::MousePosition(int x, int y) {
    if (!input) return;
    // The same position twice resets dx and dy to 0 and Moving to false without calling
    // MousePosChanged.
    if (x == input->x && y == input->y) {
        input->dx = input->dy = 0;
        input->mouseState[context::ZInput::kMoving] = false;
        return;
    }
    // Example: from (10,10) to (13,8) gives dx 3, dy -2 and MousePosChanged(3, -2).
    input->dx = x - input->x;
    input->dy = y - input->y;
    input->x = x;
    input->y = y;
    input->mouseState[context::ZInput::kMoving] = true;
    MousePosChanged(input->dx, input->dy);
}

bool* ZControl::MouseState() { return input ? input->mouseState : nullptr; }
void ZControl::MouseStateChanged(bool*, int) {}
void ZControl::MousePosChanged(int, int) {}
void ZControl::MouseTracker(bool) {}
bool ZControl::MouseTracking() { return input && input->mouseState[context::ZInput::kTracking]; }

void ZControl::Modifiers(int xstate) {
    if (!input) return;
    // Alt is taken from Mod1Mask; other modifier bits are ignored.
    input->mouseState[context::ZInput::kShift] = (xstate & ShiftMask) != 0;
    input->mouseState[context::ZInput::kControl] = (xstate & ControlMask) != 0;
    input->mouseState[context::ZInput::kAlt] = (xstate & Mod1Mask) != 0;
}

void ZControl::KeyStateChanged(int, bool, int, int) {}

void ZControl::UpdateModifiers(int, bool) {
    // Both arguments are ignored; the modifiers are derived again from the stored keyState.
    if (input) Modifiers(input->keyState);
}

bool ZControl::Key(int, bool) { return true; }

void ZControl::KeyStateSet(int word) {
    if (!input) return;
    // The stored word holds X state bits, from which Modifiers derives Shift, Control and Alt.
    input->keyState = word;
    Modifiers(word);
}

int ZControl::KeyStateGet() const { return input ? input->keyState : 0; }

// The first field is always 0 here; bindings accumulate without a duplicate check and are cleared
// only in the destructor.
void ZControl::AddKeyBinding(int keySymbol, int modifiers) { keyBindings.push_back({0, keySymbol, modifiers}); }

void ZControl::MouseSetCapture() {
    capture = this;
    if (input) input->mouseState[context::ZInput::kCaptured] = true;
    Display* display = owner.Live();
    // capture and the Captured flag are set before the grab and undone unless it answers
    // GrabSuccess; without a display or window result stays GrabNotViewable, so they are undone
    // too.
    int result = GrabNotViewable;
    if (display && window) {
        result = XGrabPointer(display, window, False, 0x207C, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    }
    if (result != GrabSuccess) {
        capture = nullptr;
        if (input) input->mouseState[context::ZInput::kCaptured] = false;
    }
}

// Releases this client's pointer grab, whichever control took it.
void ZControl::MouseReleaseCapture() {
    if (input) input->mouseState[context::ZInput::kCaptured] = false;
    capture = nullptr;
    if (Display* display = owner.Live()) {
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
    }
}

void ZControl::MousePointer(int x, int y) {
    // x and y are in this window's coordinates; with source None the pointer moves wherever it is
    // now.
    if (Display* display = owner.Live(); display && window) XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
}

// ---- colours, forwarded to the drawing ----

void ZControl::SetDrawingMode(bool active) {
    if (!drawing) return;
    drawing->SetBackgroundColour(active);
    drawing->SetForegroundColour(active);
}
void ZControl::SetBackgroundMode(bool mode) {
    if (drawing) drawing->SetBackgroundMode(mode);
}
void ZControl::SetBackground(int colour, bool active) {
    if (drawing) drawing->SetBackground(colour, active);
}
void ZControl::SetBackgroundColour(bool active) {
    if (drawing) drawing->SetBackgroundColour(active);
}
void ZControl::SetBackgroundColour(int colour) {
    if (drawing) drawing->SetBackgroundColour(colour);
}
int ZControl::GetBackgroundColour() { return drawing ? drawing->GetBackgroundColour() : 0; }
int ZControl::GetForegroundColour() { return drawing ? drawing->GetForegroundColour() : 0; }
void ZControl::SetColours(int bgNormal, int bgActive, int parentBg, int fgNormal, int fgActive, int textNormal,
                          int textActive) {
    if (drawing) drawing->SetColours(bgNormal, bgActive, parentBg, fgNormal, fgActive, textNormal, textActive);
}
void ZControl::SetTextColour(int colour) {
    if (drawing) drawing->SetTextColour(colour, false);
}
void ZControl::SetTitleColour(bool) {}

// A null text sets an empty title; nothing happens without a window.
void ZControl::SetTitleText(const char* text) {
    Display* display = owner.Live();
    if (!display || !window) return;
    const char* value = text ? text : "";
    XTextProperty property;
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(value));
    property.encoding = XA_WM_NAME;
    property.format = 8;
    property.nitems = std::strlen(value);
    XSetWMName(display, window, &property);
    XSetWMIconName(display, window, &property);
    XStoreName(display, window, value);
    XSetIconName(display, window, value);
}

int ZControl::GetFrameColour(bool enabled, bool highlighted) {
    return drawing ? drawing->GetFrameColour(enabled, highlighted) : 0;
}
void ZControl::SetFrameColour(int normal, int highlighted, int disabled) {
    if (drawing) drawing->SetFrameColour(normal, highlighted, disabled);
}
const ZControl::String& ZControl::GetLabel() { return name; }
void ZControl::SetAlignment(int) {}
void ZControl::SetOffset(Point) {}
void ZControl::SetLabelOffset(Point&) {}
void ZControl::SetTextSize(int) {}
void ZControl::Highlight(bool, int, int, int) {}

// ---- timers and idle functions ----

void ZControl::CreateTimer(int interval, bool start) {
    // Any previous timer is stopped and deleted first, so the control keeps at most one timer made
    // this way; its id comes from globals, or is 0 without them.
    StopTimer(true);
    style |= kStyleTimer;
    timerId = globals ? globals->TakeChildId() : 0;
    timer = new threading::ZTimer(this, timerId, 0);
    if (start) StartTimer(interval);
}

threading::ZTimer* ZControl::AddTimer(int interval, bool start) {
    // Unlike CreateTimer, the timer is handed to the caller, not kept; this control becomes a
    // listener for timer events, so ticks sent through SendEvent reach its ParseEvent.
    events.EnableHandler(threading::ZTimerObject::kTimerEvent);
    AddEventListener(this, threading::ZTimerObject::kTimerEvent);
    auto* made = new threading::ZTimer(this, globals ? globals->TakeChildId() : 0, 0);
    if (start) made->Start(interval);
    return made;
}

void ZControl::CreateIdleTimer(int interval, bool flag) {
    // At most one idle timer; a second call keeps the first and ignores the new interval and flag.
    if (idleTimer) return;
    idleTimer = new threading::ZTimerIdle(this, globals ? globals->TakeChildId() : 0, interval, flag);
}

void ZControl::CreateIdleFunction(void (**function)(void*), void* argument) {
    // Ignored until CreateIdleTimer has made the idle timer.
    if (!idleTimer) return;
    idleTimer->AddFunction(function, argument);
}

void ZControl::DestroyIdleTimer() {
    delete idleTimer;
    idleTimer = nullptr;
}

void ZControl::DestroyIdleFunction() {
    if (idleTimer) idleTimer->RemoveFunction();
}

void ZControl::StartTimer(int interval) {
    // Without CreateTimer first there is nothing to start.
    if (!timer) return;
    // While the timer runs the pump delivers its ticks.
    if (!timerHeld) timerHeld = ZEventPump::Hold();
    timer->Start(interval);
}

// Stopping without destroy keeps the timer for a later StartTimer but still gives back the pump
// hold, which StartTimer takes again.
void ZControl::StopTimer(bool destroy) {
    if (timer) {
        timer->Stop();
        if (destroy) {
            delete timer;
            timer = nullptr;
            timerId = 0;
        }
    }
    if (timerHeld) {
        timerHeld = false;
        ZEventPump::Drop();
    }
}

void ZControl::TimerProc(int) {}
void ZControl::IdleProc() {}
void ZControl::Run() {}
void ZControl::Stop() {}

void ZControl::TimerTick(int identifier, int time) {
    // Ticks reach the control on the GUI thread when one runs; one tick at
    // a time is on its way, so a busy GUI thread is not flooded.
    if (ZEventPump::Running() && !ZEventPump::OnPumpThread()) {
        // exchange sets the flag and answers its old value, so only a tick finding it false is
        // posted; later ticks are dropped until the GUI thread clears it.
        if (tickPending.exchange(true)) return;
        // With nothrow, a failed allocation drops the tick and clears the flag instead of throwing
        // on the timer thread.
        auto* tick = new (std::nothrow) PostedTick{serial, identifier, time};
        if (!tick) {
            tickPending = false;
            return;
        }
        const bool posted = ZGuiThread::Instance().Post(
            [](void* argument) {
                auto* posted = static_cast<PostedTick*>(argument);
                // The control is found by serial, so a tick for a control destroyed meanwhile is
                // discarded; tickPending is cleared before delivery so the next tick can be posted
                // while this one is handled.
                if (ZControl* control = ZControl::FromSerial(posted->serial)) {
                    control->tickPending = false;
                    // A control being torn down receives no more ticks.
                    if (!control->cleaning) {
                        ZEvent record;
                        PrepareEvent(record, threading::ZTimerObject::kTimerEvent, 0, posted->identifier, 0.0f,
                                     nullptr, control, nullptr);
                        record.time = posted->time;
                        control->SendEvent(&record);
                    }
                }
                delete posted;
            },
            tick, [](void* argument) { delete static_cast<PostedTick*>(argument); });
        // When Post refuses, the tick is freed here and the flag cleared so later ticks can try
        // again.
        if (!posted) {
            delete tick;
            tickPending = false;
        }
        return;
    }
    // No GUI thread (a control used without windows): on the timer's thread.
    ZEvent record;
    // Delivered at once when no pump runs or this already is the pump thread.
    PrepareEvent(record, threading::ZTimerObject::kTimerEvent, 0, identifier, 0.0f, nullptr, this, nullptr);
    record.time = time;
    SendEvent(&record);
}

// ---- events ----

int ZControl::ParseEvent(ZEvent*) { return 0; }
void ZControl::EnableHandlers() {}
void ZControl::MenuProcess(short) {}
void ZControl::ChangeMenu() {}
void ZControl::ShowMenu(const Point&) {}
void ZControl::CloseMenu() {}

int ZControl::AddEventListener(ZControl* listener, int kind) { return events.EnableListener(listener, kind); }

void ZControl::RemoveEventListener(ZControl* listener, int kind) { events.DisableListener(listener, kind); }

void ZControl::PrepareEvent(ZEvent& record, int kind, int value1, int value2, float valueF, void* data,
                            ZControl* sender, threading::ZMutexID* mutex) {
    record.kind = kind;
    record.value1 = value1;
    record.value2 = value2;
    record.valueF = valueF;
    record.data = data;
    record.sender = sender;
    record.mutex = mutex;
}

int ZControl::SendEvent(int kind, int value1, int value2, float valueF, void* data, ZControl* sender,
                        threading::ZMutexID* mutex) {
    PrepareEvent(event, kind, value1, value2, valueF, data, sender, mutex);
    // The record used is the control's own event member, overwritten by each call; time is
    // processor clock from std::clock, not wall time.
    event.time = static_cast<int>(std::clock());
    return SendEvent(&event);
}

int ZControl::SendEvent(ZEvent* record) {
    if (!record) return 0;
    ZEventHandler* slot = events.GetEventHandler(record->kind);
    // No handler for this kind means no listeners, and 0 is answered.
    if (!slot) return 0;
    // Over a copy: a listener may remove itself (or others) or add more
    // while it handles the event. The record is copied too: a listener may
    // delete the sender, whose own record this may be.
    const std::vector<ZControl*> listeners = slot->listeners;
    ZEvent copy = *record;
    int delivered = 0;
    for (ZControl* listener : listeners) {
        // Null entries are skipped and not counted.
        if (!listener) continue;
        // With a mutex, it is held around each listener's ParseEvent separately, not across the
        // whole loop.
        if (copy.mutex) copy.mutex->Lock();
        listener->ParseEvent(&copy);
        if (copy.mutex) copy.mutex->Unlock();
        ++delivered;
    }
    // The count of listeners reached, e.g. 2 when two of three entries are non-null.
    return delivered;
}

bool ZControl::Post(void (*function)(ZControl*)) {
    if (!function) return false;
    // The function later runs with this control on the GUI thread; false is answered for a null
    // function, a failed allocation or a refused Post.
    auto* call = new (std::nothrow) PostedCall{serial, function};
    if (!call) return false;
    if (ZGuiThread::Instance().Post(&RunPosted, call, [](void* a) { delete static_cast<PostedCall*>(a); })) return true;
    delete call;
    return false;
}

// ---- tooltips ----

void ZControl::SetTooltip(ZToolTip* tip, const char* text, int placement) {
    // Replaces any old tooltip data with fresh data holding one label; a tip, when given,
    // registers this control.
    delete tooltipData;
    tooltipData = new ZToolTipData(tip, this, placement);
    tooltipData->AddLabel(text, 0);
    if (tip) tip->Register(this);
}

void ZControl::SetTooltip(ZToolTip* tip, const String& text, int placement) {
    SetTooltip(tip, text.c_str(), placement);
}

void ZControl::SetTooltip(ZToolTip* tip, ZToolTipData* data, int) {
    // Takes ownership of data: the old data is freed unless it is the same object, and CleanUp
    // frees data with the control.
    if (data != tooltipData) delete tooltipData;
    tooltipData = data;
    if (tip) tip->Register(this);
}

void ZControl::ShowTooltip(const Point& position) {
    if (tooltipData && tooltipData->tip) tooltipData->tip->Open(tooltipData, position);
}

void ZControl::HideTooltip() { CloseTip(); }

void ZControl::EnableTooltip(bool on) { SetStateFlag(kStateTooltip, on); }

// ---- geometry ----

void ZControl::SetSize(int width, int height) {
    // Width and height are clamped, the top-left corner stays, and clientRect restarts at 0,0.
    width = ClampSize(width);
    height = ClampSize(height);
    windowRect.right = windowRect.left + width;
    windowRect.bottom = windowRect.top + height;
    clientRect = Rectangle(0, 0, width, height);
    if (Display* display = owner.Live(); display && window)
        XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void ZControl::SetPosition(int x, int y) {
    x = ClampPosition(x);
    y = ClampPosition(y);
    // The size is kept from windowRect while the corner moves to the clamped position.
    const int width = windowRect.Width();
    const int height = windowRect.Height();
    windowRect = Rectangle(x, y, x + width, y + height);
    if (Display* display = owner.Live(); display && window) XMoveWindow(display, window, x, y);
}

// The base control counts only its own id as a subcontrol.
bool ZControl::IsSubcontrol(unsigned id_) { return id_ == id; }

void ZControl::SetRoundShape(bool on) {
    Display* display = owner.Live();
    if (!display || !window) return;
    int event = 0, error = 0;
    // Without the shape extension the window keeps its rectangle; turning the shape off removes
    // any bounding shape.
    if (!XShapeQueryExtension(display, &event, &error)) return;
    if (!on) {
        XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    const int W = windowRect.Width();
    const int H = windowRect.Height();
    // Each corner loses a stepped notch of rows 5, 3, 2 and 1 pixels wide (the last row 2 tall),
    // mirrored for all four corners; the shape is the whole window minus these.
    const XRectangle corners[] = {
        {0, 0, 5, 1}, {0, 1, 3, 1}, {0, 2, 2, 1}, {0, 3, 1, 2},
        {static_cast<short>(W - 5), 0, 5, 1}, {static_cast<short>(W - 3), 1, 3, 1},
        {static_cast<short>(W - 2), 2, 2, 1}, {static_cast<short>(W - 1), 3, 1, 2},
        {0, static_cast<short>(H - 1), 5, 1}, {0, static_cast<short>(H - 2), 3, 1},
        {0, static_cast<short>(H - 3), 2, 1}, {0, static_cast<short>(H - 5), 1, 2},
        {static_cast<short>(W - 5), static_cast<short>(H - 1), 5, 1},
        {static_cast<short>(W - 3), static_cast<short>(H - 2), 3, 1},
        {static_cast<short>(W - 2), static_cast<short>(H - 3), 2, 1},
        {static_cast<short>(W - 1), static_cast<short>(H - 5), 1, 2},
    };
    Region cut = XCreateRegion();
    for (XRectangle r : corners) XUnionRectWithRegion(&r, cut, cut);
    Region whole = XCreateRegion();
    XRectangle all{0, 0, static_cast<unsigned short>(W), static_cast<unsigned short>(H)};
    XUnionRectWithRegion(&all, whole, whole);
    Region shape = XCreateRegion();
    XSubtractRegion(whole, cut, shape);
    XShapeCombineRegion(display, window, ShapeBounding, 0, 0, shape, ShapeSet);
    // The regions are client-side only and are freed once the shape has been sent.
    XDestroyRegion(shape);
    XDestroyRegion(whole);
    XDestroyRegion(cut);
}

bool ZControl::Enabled() const {
    // Disabled when this control's flag is clear; otherwise every ancestor must be enabled too,
    // unless inputWhenParentDisabled stops the walk.
    if (!(state & kStateEnabled)) return false;
    return !parent || inputWhenParentDisabled || parent->Enabled();
}

// Reads the geometry back from the server; x and y are relative to the parent window, and a
// failing query leaves both rectangles as they were.
void ZControl::Resized(bool refresh) {
    Display* display = owner.Live();
    if (!display || !window) return;
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    {
        ZXErrorTrap trap;
        if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth) || trap.Failed()) return;
    }
    windowRect = Rectangle(x, y, x + static_cast<int>(w), y + static_cast<int>(h));
    clientRect = Rectangle(0, 0, static_cast<int>(w), static_cast<int>(h));
    if (refresh) Refresh();
}

void ZControl::GetClient2Screen(Point& p) { GetClient2Screen(&p.x, &p.y); }

// The coordinates change in place only when the translation succeeds; otherwise they keep their
// input values.
void ZControl::GetClient2Screen(int* x, int* y) {
    Display* display = owner.Live();
    if (!display || !window || !x || !y) return;
    Window child = 0;
    int rx = *x, ry = *y;
    ZXErrorTrap trap;
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), *x, *y, &rx, &ry, &child) &&
        !trap.Failed()) {
        *x = rx;
        *y = ry;
    }
}

void ZControl::GetScreen2Client(Point& p) { GetScreen2Client(&p.x, &p.y); }

void ZControl::GetScreen2Client(int* x, int* y) {
    Display* display = owner.Live();
    if (!display || !window || !x || !y) return;
    Window child = 0;
    int cx = *x, cy = *y;
    ZXErrorTrap trap;
    if (XTranslateCoordinates(display, DefaultRootWindow(display), window, *x, *y, &cx, &cy, &child) &&
        !trap.Failed()) {
        *x = cx;
        *y = cy;
    }
}

// Walks up the parents to the window just below the root, at most 64 levels, and answers that
// window's position; any failure answers (0,0).
ZControl::Point ZControl::GetTopPosition() {
    Display* display = owner.Live();
    if (!display || !window) return {};
    ZXErrorTrap trap;
    Window current = window;
    for (int depth = 0; depth < 64; ++depth) {
        Window root = 0, up = 0;
        Window* kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(display, current, &root, &up, &kids, &n) || trap.Failed()) return {};
        if (kids) XFree(kids);
        if (!up || up == root) break;
        current = up;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, current, &a) || trap.Failed()) return {};
    return Point(a.x, a.y);
}

// x and y are relative to this window's parent, as XGetWindowAttributes reports them; any failure
// answers (0,0).
ZControl::Point ZControl::GetScreenPosition() {
    Display* display = owner.Live();
    if (!display || !window) return {};
    ZXErrorTrap trap;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || trap.Failed()) return {};
    return Point(a.x, a.y);
}

context::ZDrawDevice* ZControl::GetDevice() { return drawing ? drawing->GetDevice() : nullptr; }

// Reads the first 32-bit item of a property; a missing property, another format, no item or an
// error all answer 0, as does a stored value of 0.
unsigned long ZControl::getProperty(unsigned long window_, unsigned long atom) {
    Display* display = XDisplay();
    if (!display || !window_) return 0;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    ZXErrorTrap trap;
    const int result = XGetWindowProperty(display, window_, atom, 0, 1, False, AnyPropertyType, &type, &format, &n,
                                          &after, &data);
    unsigned long value = 0;
    // Xlib returns format-32 data as an array of long, so the item is read as long even where long
    // is 64 bits.
    if (result == Success && !trap.Failed() && n == 1 && data && format == 32)
        value = static_cast<unsigned long>(*reinterpret_cast<long*>(data));
    if (data) XFree(data);
    return value;
}

int ZControl::errorHandler(Display* display, XErrorEvent* error) {
    // Prints through ZXConnection and answers 0, a return value Xlib ignores.
    ZXConnection::PrintError(display, error);
    return 0;
}

ZControl* ZControl::FromSerial(std::uint64_t serial_) { return ZControlTable::Instance().BySerial(serial_); }

ZControl* ZControl::FromWindow(Window window_) { return ZControlTable::Instance().ByWindow(window_); }

// Hands the event to ZEventDispatch and answers its result.
int ZControl::eventProc(XEvent* xevent) { return ZEventDispatch::Deliver(xevent); }

}  // namespace drem::gui

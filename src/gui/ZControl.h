#pragma once
// The base of every GUI element: a node of the control tree that owns one X
// window on our own connection (dps).
//
// Threads: events, paints and idle work run on the toolkit's GUI thread
// (ZEventPump), under the toolkit lock. Another thread may work on controls
// only while it holds that lock (ZToolkitHold; the host's thread opening or
// closing the editor does): Create, Show, Hide, the repaint requests,
// Destroy and the destructors take it themselves, so a call from another
// thread waits at most for the pass in progress. Delete a derived control
// on the GUI thread or inside a ZToolkitHold, so that no event reaches it
// while its derived part is going. Threads that must never wait (the audio
// thread, the countdown) post instead (Post, ZGuiThread::Post).
//
// Every virtual operation has a default that a derived class may override;
// the defaults are those of a plain control (ZWindow overrides some).

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "gui/Geometry.h"
#include "gui/ZEvent.h"
#include "gui/ZEventManager.h"
#include "gui/ZIExtended.h"
#include "gui/ZXConnection.h"
#include "system/datastring.h"
#include "threading/ZITimerTarget.h"

class ZGlobals;

namespace drem::threading {
class ZMutexID;
class ZTimer;
class ZTimerIdle;
}  // namespace drem::threading

namespace drem::gui {
namespace context {
class ZDrawing;
class ZDrawDevice;
class ZDrawBitmap;
class ZDrawRegion;
class ZInput;
}  // namespace context

class ZControl;
class ZToolTip;
class ZToolTipData;

// The control that holds the pointer grab, or null. GUI thread only.
extern ZControl* capture;

// A key binding: a key press whose symbol is listed raises event kind 11.
struct ZKeyBinding {
    int reserved = 0;
    int keySymbol = 0;
    int modifiers = 0;
};

class ZControl : public ZIExtended, public threading::ZITimerTarget {
public:
    using Point = math::geom::Point<int, 2>;
    using Rectangle = math::geom::Rectangle<int, 2>;
    using String = data::datastring<32, char>;

    static constexpr int kEventKinds = ZEventManager::kKinds;

    // State bits.
    enum State : unsigned {
        kStateEnabled = 0x1,
        kStateVisible = 0x4,
        kStateInitial = 0x8,
        kStateTooltip = 0x20,
        kStateNotMaximized = 0x80,
        kStateFocussed = 0x100,
    };
    // Style bits (the flags given to Create).
    enum Style : unsigned {
        kStyleHasChildren = 0x2,
        kStyleHoverOutline = 0x4,
        kStyleAutoCapture = 0x8,
        kStyleRounded = 0x10,
        kStyleDialog = 0x100,
        kStyleApplication = 0x200,
        kStyleNoSizeHints = 0x400,
        kStyleMenuOwner = 0x800,
        kStyleWheelToParent = 0x2000,  // together with kStyleWheelToParent2
        kStyleBordered = 0x20000,
        kStyleOutlined = 0x40000,
        kStyleBanded = 0x80000,
        kStyleTimer = 0x100000,
        kStyleWheelToParent2 = 0x200000,
        kStyleRootDialog = 0x400000,
        kStyleFullInput = 0x800000,
    };
    // Window sizes are clamped to this range (X takes 16-bit sizes, and a
    // zero size is a protocol error).
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 32767;
    // Event mask of every window of ours.
    static constexpr long kEventMask = 0x163A07F;

    // An empty control: no window, state 0x9.
    explicit ZControl(ZGlobals* globals = nullptr, ZControl* parent = nullptr, unsigned id = 0);
    // The same, then Create with all the arguments.
    ZControl(ZGlobals* globals, ZControl* parent, unsigned id, const char* name, int style, int x, int y, int width,
             int height, int parentWindow, bool flag);
    ~ZControl() override;
    ZControl(const ZControl&) = delete;
    ZControl& operator=(const ZControl&) = delete;

    // ---- the virtual interface ----

    // Makes the X window (top-level, dialog or child; see the style bits),
    // unmapped; answers 1, or 0 when no X connection can be opened. A null
    // or destroyed parent (control or X window) falls back to the root
    // window; sizes are clamped to 1..32767; a null name is empty.
    virtual int Create(ZGlobals* globals, ZControl* parent, unsigned id, const char* name, int style, int x, int y,
                       int width, int height, int parentWindow, bool flag);
    virtual void CreateContexts();
    virtual void CleanRessources();
    virtual void CleanUp();
    virtual void PrepareCleanUp();
    virtual void LoadControls();
    virtual void Reparent(int window);
    virtual void ReparentChildren();
    virtual void Inherit(int window);
    virtual void SetType(int type);
    virtual void Enable(bool on);
    virtual void EnableChildren(bool on);
    virtual void Show();
    virtual void Hide();
    virtual void Reset();
    virtual void Toggle();
    virtual void Move(int dx, int dy);
    virtual void Move(Point& offset);
    virtual void Move(const Point& offset);
    virtual void Center();
    virtual void Center(Point& point);
    virtual void Foreground(bool on);
    virtual void Minimized();
    virtual void WindowClose();
    virtual void WindowMinimize(bool normal);
    virtual void WindowMaximize(bool maximize);
    virtual void CloseDialog();
    virtual void ClearState();
    virtual void CloseTip();
    virtual void Focussing(bool on);
    virtual void Focus(bool on);
    virtual void FocusTopParent();
    virtual void ActivateOwner();
    virtual void Refresh();
    virtual void RefreshRectangle(const Rectangle& rect);
    virtual void RefreshOutlines();
    virtual void RefreshRegion(context::ZDrawRegion* region);
    virtual void RefreshArea(unsigned area);
    virtual void RefreshControls(long what);
    virtual void Draw(const Rectangle& rect);
    virtual void DrawRegion(context::ZDrawRegion* region);
    virtual void DrawArea(unsigned area);
    virtual void DrawOutlines(const Rectangle& rect);
    virtual void DrawBorder(const Rectangle& rect);
    virtual void SetBitmaps(context::ZDrawBitmap* normal, context::ZDrawBitmap* active);
    virtual void MousePosition(int x, int y);
    virtual bool* MouseState();
    virtual void MouseStateChanged(bool* state, int index);
    virtual void MousePosChanged(int dx, int dy);
    virtual void MouseTracker(bool on);
    virtual bool MouseTracking();
    virtual void Modifiers(int xstate);
    virtual void KeyStateChanged(int key, bool down, int modifiers, int keyClass);
    virtual void UpdateModifiers(int keyState, bool down);
    virtual bool Key(int key, bool down);
    virtual void MouseSetCapture();
    virtual void MouseReleaseCapture();
    virtual void MousePointer(int x, int y);
    virtual void SetDrawingMode(bool active);
    virtual void SetBackgroundMode(bool mode);
    virtual void SetBackground(int colour, bool active);
    virtual void SetBackgroundColour(bool active);
    virtual void SetBackgroundColour(int colour);
    virtual int GetBackgroundColour();
    virtual int GetForegroundColour();
    virtual void SetColours(int bgNormal, int bgActive, int parentBg, int fgNormal, int fgActive, int textNormal,
                            int textActive);
    virtual void SetTextColour(int colour);
    virtual void SetTitleColour(bool on);
    virtual void SetTitleText(const char* text);
    virtual int GetFrameColour(bool enabled, bool highlighted);
    virtual void SetFrameColour(int normal, int highlighted, int disabled);
    virtual const String& GetLabel();
    virtual void SetAlignment(int alignment);
    virtual void SetOffset(Point offset);
    virtual void SetLabelOffset(Point& offset);
    virtual void SetTextSize(int size);
    virtual void Highlight(bool on, int a, int b, int c);
    virtual void CreateTimer(int interval, bool start);
    virtual void CreateIdleTimer(int interval, bool flag);
    virtual void CreateIdleFunction(void (**function)(void*), void* argument);
    virtual void DestroyIdleTimer();
    virtual void DestroyIdleFunction();
    virtual void StartTimer(int interval);
    virtual void StopTimer(bool destroy);
    virtual threading::ZTimer* AddTimer(int interval, bool start);
    virtual void TimerProc(int identifier);
    virtual void IdleProc();
    virtual void Run();
    virtual void Stop();
    virtual int ParseEvent(ZEvent* event);
    virtual void EnableHandlers();
    virtual void MenuProcess(short item);
    virtual void ChangeMenu();
    virtual void ShowMenu(const Point& at);
    virtual void CloseMenu();
    virtual void SetTooltip(ZToolTip* tip, const char* text, int placement);
    virtual void SetTooltip(ZToolTip* tip, const String& text, int placement);
    virtual void SetTooltip(ZToolTip* tip, ZToolTipData* data, int placement);
    virtual void ShowTooltip(const Point& position);
    virtual void HideTooltip();
    virtual void EnableTooltip(bool on);
    virtual void SetSize(int width, int height);
    virtual bool IsSubcontrol(unsigned id);
    virtual void SetRoundShape(bool on);

    // ---- non-virtual operations ----

    // Input allowed: enabled, and the parent takes input (unless this control
    // takes input whatever its ancestors are).
    bool Enabled() const;
    void SetPosition(int x, int y);
    void SetPosition(const Point& p) { SetPosition(p.x, p.y); }
    // Reads the geometry back from the server; with `refresh` then Refresh().
    void Resized(bool refresh);
    void GetClient2Screen(Point& p);
    void GetClient2Screen(int* x, int* y);
    void GetScreen2Client(Point& p);
    void GetScreen2Client(int* x, int* y);
    Point GetTopPosition();
    Point GetScreenPosition();
    // Tears the window down now; the object stays.
    void Destroy();

    bool EventHandled(int kind) const { return events.EventHandled(kind); }
    int AddEventListener(ZControl* listener, int kind);
    void RemoveEventListener(ZControl* listener, int kind);
    void EnableEventHandler(int kind) { events.EnableHandler(kind); }
    void DisableEventHandler(int kind) { events.DisableHandler(kind); }
    // Fills the control's own record (time = clock()) and delivers it to the
    // kind's listeners, over a copy of the list taken first (a listener may
    // remove itself or others); answers the number of listeners.
    int SendEvent(int kind, int value1, int value2, float valueF, void* data, ZControl* sender,
                  threading::ZMutexID* mutex);
    // Delivers a record the caller prepared (nothing for null).
    int SendEvent(ZEvent* event);
    // Fills a record (not its time) for a later SendEvent(ZEvent*).
    static void PrepareEvent(ZEvent& event, int kind, int value1, int value2, float valueF, void* data,
                             ZControl* sender, threading::ZMutexID* mutex);

    void KeyStateSet(int word);
    int KeyStateGet() const;
    void AddKeyBinding(int keySymbol, int modifiers = 0);
    const std::vector<ZKeyBinding>& KeyBindings() const { return keyBindings; }

    context::ZDrawDevice* GetDevice();
    // The first 32-bit item of a property (0 on error, for window 0 or when
    // not exactly one item came back). X errors on the read are swallowed.
    static unsigned long getProperty(unsigned long window, unsigned long atom);
    // Prints an X error and notes it (see ZXConnection); Xlib carries on.
    static int errorHandler(Display* display, XErrorEvent* error);

    // Drag-and-drop and data-exchange hooks: nothing in this program.
    int PathReceive(const char*) { return 0; }
    void DragDropEnable() {}
    void DragDropDisable() {}
    void* GetDropData() { return nullptr; }
    void SetDropData(void*) {}
    int StartFileDrop() { return 0; }
    int GetDataID() { return 0; }
    void SetDataID(int) {}
    bool KeyPressed(int) { return false; }
    bool KeyToggled(int) { return false; }

    // The event function published in "_XEventProc": finds the control of
    // the event's window in our table and dispatches. Events of displays or
    // windows not ours answer 0 and touch nothing. Called on another thread
    // than the GUI thread, an event of ours is handed to the GUI thread.
    static int eventProc(XEvent* event);

    // A timer tick (kind 9 to the kind-9 listeners), carried to the GUI
    // thread when the tick comes from a timer's worker.
    void TimerTick(int identifier, int time) override;
    bool TimerTargetCleaning() const override { return cleaning; }

    // ---- accessors ----
    Window GetWindow() const { return window; }
    Window GetParentWindow() const { return parentWindow; }
    Window GetPreviousFocus() const { return previousFocus; }
    ZGlobals* GetGlobals() const { return globals; }
    ZControl* GetParent() const { return parent; }
    unsigned GetId() const { return id; }
    int GetTimerId() const { return timerId; }
    const String& GetName() const { return name; }
    const Rectangle& GetWindowRect() const { return windowRect; }
    const Rectangle& GetClientRect() const { return clientRect; }
    unsigned GetStyle() const { return style; }
    unsigned GetState() const { return state; }
    void SetStateFlag(unsigned flag, bool on) { state = on ? (state | flag) : (state & ~flag); }
    bool Visible() const { return (state & kStateVisible) != 0; }
    bool Cleaning() const { return cleaning; }
    bool Interactive() const { return interactive; }
    void SetInteractive(bool on) { interactive = on; }
    void SetInputWhenParentDisabled(bool on) { inputWhenParentDisabled = on; }
    context::ZDrawing* GetDrawing() const { return drawing; }
    context::ZInput* GetInput() const { return input; }
    threading::ZTimer* GetTimer() const { return timer; }
    threading::ZTimerIdle* GetIdleTimer() const { return idleTimer; }
    ZToolTipData* GetTooltipData() const { return tooltipData; }
    ZEventManager& GetEvents() { return events; }
    // A number that tells this control apart from every other control made
    // in the process (addresses are reused); posted work carries it.
    std::uint64_t Serial() const { return serial; }
    // The live control with that serial, or null. GUI thread (or toolkit
    // lock) only: the answer stays valid while the caller holds it.
    static ZControl* FromSerial(std::uint64_t serial);
    // The control that owns the X window, or null.
    static ZControl* FromWindow(Window window);

protected:
    // Queues `function(control)` for the GUI thread's next pass and wakes
    // it; never waits. Dropped when the control is gone by then. Answers
    // whether it was queued.
    bool Post(void (*function)(ZControl*));

    ZGlobals* globals;
    ZControl* parent;
    unsigned menuWord = 0;
    unsigned id;
    int timerId = 0;
    String name;
    Rectangle windowRect;
    Rectangle clientRect;
    int reserved[4] = {0, 0, 0, 0};
    unsigned style = 0;
    unsigned state = kStateEnabled | kStateInitial;
    int reserved7 = 7;
    ZEventManager events;
    ZEvent event;
    context::ZDrawing* drawing = nullptr;
    context::ZInput* input = nullptr;
    threading::ZTimer* timer = nullptr;
    threading::ZTimerIdle* idleTimer = nullptr;
    ZToolTipData* tooltipData = nullptr;
    int reserved2 = 0;
    std::vector<ZKeyBinding> keyBindings;
    bool unnamedFlag = false;
    bool interactive = false;
    bool cleaning = false;
    bool cleanedUp = false;
    bool inputWhenParentDisabled = false;
    Window window = 0;
    Window parentWindow = 0;
    Window previousFocus = 0;
    int reserved3 = 0;
    Atom deleteWindowAtom = 0;

private:
    friend class ZEventDispatch;
    friend class ZWindow;
    void Register();
    void Unregister();
    void DestroyXWindow();
    void HoldPump(bool on);
    void SendToSelf(XEvent& event, long mask);

    std::uint64_t serial = 0;
    // The region of the last RefreshRegion: a pointer cannot travel through
    // the server (client-message items are 32 bits on the wire).
    context::ZDrawRegion* pendingRegion = nullptr;
    ZXOwner owner;               // the connection the window was made on
    bool madeWindow = false;     // `window` was made by Create (only such is destroyed)
    bool pumpHeld = false;       // counted in the pump's keep-alive
    // Show was called last (not Hide). Map and unmap events are read late;
    // one from before the last Show or Hide must not undo it.
    bool shown = false;
    bool timerHeld = false;      // the running timer keeps the pump alive
    std::atomic<bool> tickPending{false};  // a tick is on its way to the GUI thread
};

}  // namespace drem::gui

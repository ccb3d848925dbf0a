/*
 * A window owns its child list: Add and Remove keep the list, the id range and the has-children
 * style bit in step, and teardown deletes the children last first. The menu is kept both as a
 * child and in `menu`, which is cleared whenever that child goes. Loop and Stop share `running`,
 * `loopLock` and `loopEnded`. On other threads, Loop keeps the event pump alive with Hold and Drop
 * while it waits.
 */
#include "gui/ZWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "gui/ZEventPump.h"
#include "gui/ZToolkitHold.h"
#include "gui/ZMenu.h"
#include "gui/context/ZInput.h"
#include "threading/ZGuiThread.h"

namespace drem::gui {

namespace {

using threading::ZGuiThread;

ZGuiThread::Lock& Toolkit() { return ZGuiThread::Instance().ToolkitLock(); }

// Modal loops on other threads than the GUI thread wait here for Stop().
std::mutex loopLock;
std::condition_variable loopEnded;

}  // namespace

ZWindow::ZWindow(ZGlobals* globals_, ZControl* parent_, unsigned id_) : ZControl(globals_, parent_, id_) {}

ZWindow::ZWindow(ZGlobals* globals_, ZControl* parent_, unsigned id_, const char* name_, int style_, int x, int y,
                 int width, int height, int parentWindow_, bool flag)
    : ZControl(globals_, parent_, id_) {
    // The call is qualified, so ZWindow's Create runs; during construction a derived override
    // could not run anyway.
    ZWindow::Create(globals_, parent_, id_, name_, style_, x, y, width, height, parentWindow_, flag);
}

ZWindow::~ZWindow() {
    // The hold is a local, so it ends after this body and before ZControl's destructor runs.
    ZToolkitHold hold;
    cleaning = true;
    CleanUp();
    DeleteChildren();
}

void ZWindow::DeleteChildren() {
    // Last added first; a child's teardown may not touch this list.
    while (!children.empty()) {
        ZControl* child = children.back().control;
        children.pop_back();
        // The menu pointer is cleared before the menu is deleted, so it never dangles.
        if (child == menu) menu = nullptr;
        delete child;
    }
    style &= ~kStyleHasChildren;
}

void ZWindow::CleanRessources() {
    ZToolkitHold hold;
    cleaning = true;
    // Only dialog and application windows give up their children and X window here.
    if (style & (kStyleDialog | kStyleApplication)) {
        CleanUp();
        DeleteChildren();
        if (capture == this) capture = nullptr;
        DestroyXWindow();
    }
}

void ZWindow::EnableChildren(bool on) {
    for (const ZWindowID& child : children) child.control->Enable(on);
}

void ZWindow::Minimized() {
    for (const ZWindowID& child : children) child.control->Minimized();
}

void ZWindow::WindowClose() {
    // A stand-alone program would end here; inside a host the window only
    // stops its loop and goes away from the screen.
    Stop();
    Hide();
}

void ZWindow::WindowMinimize(bool normal) {
    Display* display = owner.Live();
    ZControl* of = parent ? parent : this;
    if (!display || !of->GetWindow()) return;
    // The atom belongs to one connection, so it is interned again after every reopen; starting at
    // ~0u makes the first call intern it. With only_if_exists set to True it stays 0 when the
    // server has no such atom, and nothing is sent.
    static Atom changeState = 0;
    static unsigned generation = ~0u;
    if (generation != ZXConnection::Generation()) {
        changeState = XInternAtom(display, "WM_CHANGE_STATE", True);
        generation = ZXConnection::Generation();
    }
    if (!changeState) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = of->GetWindow();
    e.xclient.message_type = changeState;
    e.xclient.format = 32;
    // The ICCCM WM_CHANGE_STATE request goes to the root window with substructure masks so the
    // window manager receives it: IconicState minimises and NormalState restores.
    e.xclient.data.l[0] = normal ? NormalState : IconicState;
    XSendEvent(display, RootWindow(display, DefaultScreen(display)), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
}

void ZWindow::WindowMaximize(bool maximize) {
    // The flag is inverted: it is set while the window is not maximised.
    if (maximize)
        state &= ~kStateNotMaximized;
    else
        state |= kStateNotMaximized;
}

void ZWindow::UpdateModifiers(int keyState, bool down) {
    ZControl::UpdateModifiers(keyState, down);
    if (!input) return;
    // After this window's update, each child with input copies the key state and the shift,
    // control and alt mouse states, so all children agree.
    for (const ZWindowID& child : children) {
        context::ZInput* other = child.control->GetInput();
        if (!other) continue;
        other->keyState = input->keyState;
        other->mouseState[context::ZInput::kShift] = input->mouseState[context::ZInput::kShift];
        other->mouseState[context::ZInput::kControl] = input->mouseState[context::ZInput::kControl];
        other->mouseState[context::ZInput::kAlt] = input->mouseState[context::ZInput::kAlt];
    }
}

void ZWindow::Run() { running = true; }

void ZWindow::Stop() {
    {
        // Setting the flag under loopLock keeps a waiter from missing the notification between its
        // check and its wait.
        std::lock_guard<std::mutex> guard(loopLock);
        running = false;
    }
    loopEnded.notify_all();
    // A loop on the GUI thread waits in poll: wake it to see the flag.
    ZGuiThread::Instance().Wake();
}

void ZWindow::ShowMenu(const Point& at) {
    // A second request while the menu is shown neither moves it nor focuses it again.
    if (!menu || menuShown) return;
    menu->SetPosition(at.x, at.y);
    menu->Show();
    menu->Focus(true);
    menuShown = true;
}

void ZWindow::CloseMenu() {
    if (!menu) return;
    menu->Hide();
    menuShown = false;
}

bool ZWindow::IsSubcontrol(unsigned id_) {
    if (id_ == id) return true;
    for (const ZWindowID& child : children) {
        if (child.control->IsSubcontrol(id_)) return true;
    }
    return false;
}

int ZWindow::Add(ZControl* control) {
    if (!control) return 0;
    style |= kStyleHasChildren;
    const unsigned childId = control->GetId();
    children.push_back({control, childId});
    const int asInt = static_cast<int>(childId);
    // -1 means no child yet; ids 5 then 2 give min 2 and max 5, and Add answers 5. Duplicate ids
    // are kept.
    if (minChildId == -1 || minChildId > asInt) minChildId = asInt;
    if (maxChildId == -1 || maxChildId < asInt) maxChildId = asInt;
    return maxChildId;
}

int ZWindow::Remove(ZControl* control, bool destroy) {
    // Found by identity: several children may share an id, and removing (or
    // deleting) another one than the caller named would leave a dangling
    // entry behind.
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->control != control) continue;
        children.erase(it);
        if (control == menu) menu = nullptr;
        if (destroy) delete control;
        if (children.empty()) style &= ~kStyleHasChildren;
        break;
    }
    // The count is returned even when the control was not found.
    return static_cast<int>(children.size());
}

bool ZWindow::IsSubcontrol(int window_) {
    // Going through unsigned first keeps a negative int from sign-extending: -1 becomes
    // 0xFFFFFFFF, not an all-ones 64-bit Window.
    const Window w = static_cast<Window>(static_cast<unsigned>(window_));
    if (w && w == window) return true;
    for (const ZWindowID& child : children) {
        // Nested windows are searched recursively, even for window 0; plain controls are compared
        // with their own X window.
        if (auto* inner = dynamic_cast<ZWindow*>(child.control)) {
            if (inner->IsSubcontrol(window_)) return true;
        } else if (w && child.control->GetWindow() == w) {
            return true;
        }
    }
    return false;
}

int ZWindow::Loop() {
    ZGuiThread& gui = ZGuiThread::Instance();
    running = true;
    if (gui.OnThread()) {
        // The pump's own thread: passes run inline, nested in the current one.
        while (running.load()) gui.RunOnePass(-1);
        return 0;
    }
    // Elsewhere the pump delivers; the caller must not hold the toolkit
    // lock, or the pump could never run a pass.
    if (Toolkit().HeldByCaller() || !ZEventPump::Hold()) {
        // The flag is reset so Running() reports false after a failed start.
        running = false;
        return -1;
    }
    {
        std::unique_lock<std::mutex> guard(loopLock);
        // The predicate covers spurious wakeups and a Stop that came before the wait.
        loopEnded.wait(guard, [this] { return !running.load(); });
    }
    ZEventPump::Drop();
    return 0;
}

ZMenu* ZWindow::GetMenu() { return menu; }

void ZWindow::SetMenu(ZMenu* menu_) {
    // Replacing the menu removes and deletes the old one, and so does passing null.
    if (menu && menu != menu_) Remove(menu, true);
    menu = menu_;
    if (!menu) return;
    menu->SetOwner(this);
    menu->SetMenuWord(menuWord);
    Add(menu);
}

// Tooltips are neither enabled nor disabled here; the call does nothing.
void ZWindow::TooltipEnable(bool) {}

}  // namespace drem::gui

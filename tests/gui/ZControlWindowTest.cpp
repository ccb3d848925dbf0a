// Windows of the control tree on a real X server: how they are created and
// configured, geometry, showing, reparenting, shape and teardown, and bad
// input (null or dead parents, absurd sizes, null names).

#include "PumpSupport.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdint>
#include <memory>
#include "editor/ZGlobals.h"
#include "gui/ZControlTable.h"
#include "gui/ZToolkitHold.h"

using drem::gui::ZControlTable;
using drem::gui::ZToolkitHold;
using namespace pumptest;

namespace {

class ZControlWindowTest : public ::testing::Test {
protected:
    // GuiLoad must find an X server or the test stops here; the error count is taken now so each
    // test can later check that it added no X error of its own.
    void SetUp() override {
        ASSERT_NE(GuiLoad(), nullptr) << "no X server";
        errorsBefore = drem::gui::ZXConnection::ErrorCount();
        // A window manager would have made these; the toolkit only uses
        // conventions the server knows.
        for (const char* name : {"WM_DELETE_WINDOW", "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE"})
            XInternAtom(client.display, name, False);
        XSync(client.display, False);
    }
    // Runs after every test, even one stopped by a failed ASSERT, so neither the GUI thread nor
    // the loaded toolkit carries over into the next test.
    void TearDown() override {
        drem::threading::ZGuiThread::Instance().ShutDown();
        GuiUnload();
    }

    // Properties of a window as another client reads them.
    std::vector<long> Property(Window w, const char* name, Atom* type = nullptr, int* format = nullptr) {
        std::vector<long> out;
        // True looks up an existing atom without creating it, so a name the server has never seen
        // returns an empty result at once.
        Atom atom = XInternAtom(client.display, name, True);
        if (!atom) return out;
        Atom t = 0;
        int f = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads at most 64 units from offset 0, accepts any type and leaves the property in place.
        if (XGetWindowProperty(client.display, w, atom, 0, 64, False, AnyPropertyType, &t, &f, &n, &after, &data) ==
                Success &&
            data) {
            // Xlib hands 32-bit items back as an array of long, hence the cast; the other formats
            // are skipped.
            if (f == 32)
                for (unsigned long i = 0; i < n; ++i) out.push_back(reinterpret_cast<long*>(data)[i]);
            XFree(data);
        }
        // On the early return these stay untouched; otherwise they hold what the server reported,
        // 0 for an absent property.
        if (type) *type = t;
        if (format) *format = f;
        return out;
    }
    // Returns 0 if the query fails, for example on a destroyed window, since up is never written
    // then.
    Window ParentOf(Window w) {
        Window root = 0, up = 0;
        Window* kids = nullptr;
        unsigned n = 0;
        XQueryTree(client.display, w, &root, &up, &kids, &n);
        if (kids) XFree(kids);
        return up;
    }
    // The toolkit's own connection is synced first so its map or unmap requests have reached the
    // server; viewable and unviewable both count as mapped.
    bool Mapped(Window w) {
        XWindowAttributes a;
        XSync(dps, False);
        return XGetWindowAttributes(client.display, w, &a) && a.map_state != IsUnmapped;
    }
    // A destroyed window makes XQueryTree fail with BadWindow, so errors are swallowed by a silent
    // handler while asking.
    bool Exists(Window w) {
        // Our destroy request is only flushed: let the server take it before
        // the other client asks.
        XSync(dps, False);
        XSync(client.display, False);
        Window root = 0, up = 0;
        Window* kids = nullptr;
        unsigned n = 0;
        auto old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        const bool ok = XQueryTree(client.display, w, &root, &up, &kids, &n) != 0;
        // The error arrives asynchronously; syncing before the old handler is restored makes sure
        // the silent one receives it.
        XSync(client.display, False);
        XSetErrorHandler(old);
        if (kids) XFree(kids);
        return ok;
    }

    // A second connection, separate from the toolkit's dps, so every check sees the windows as
    // another client would.
    Client client;
    ZGlobals globals;
    // Snapshot of the toolkit's error counter taken in SetUp.
    unsigned long errorsBefore = 0;
};

TEST_F(ZControlWindowTest, ThreeKindsOfWindowAndTheirWindowManagerHints) {
    // Arguments run globals, parent control, id, name, flags, x, y, width, height, parent window
    // and a bool; this dialog sits at 30,40 and is 200 by 100.
    ZWindow dialog(&globals, nullptr, 1, "Vornix dialog", 0x100, 30, 40, 200, 100, 0, false);
    ZWindow application(&globals, nullptr, 2, "Vornix application", 0x200 | 0x20000, 10, 10, 120, 60, 0, false);
    ZControl child(&globals, &dialog, 3, "(Vorn) Control: Hours", 0, 5, 6, 50, 20, 0, false);
    const Window root = DefaultRootWindow(client.display);

    // Created unmapped, visible bit clear.
    for (ZControl* c : {static_cast<ZControl*>(&dialog), static_cast<ZControl*>(&application), &child}) {
        ASSERT_NE(c->GetWindow(), 0u);
        EXPECT_FALSE(c->Visible());
        EXPECT_FALSE(Mapped(c->GetWindow()));
        EXPECT_NE(c->GetDrawing(), nullptr);
        EXPECT_NE(c->GetInput(), nullptr);
        EXPECT_TRUE(c->Interactive());
    }
    // With no parent control and parent window 0, both top-level windows go under the root; the
    // child goes inside its parent control's window.
    EXPECT_EQ(ParentOf(dialog.GetWindow()), root);
    EXPECT_EQ(ParentOf(application.GetWindow()), root);
    EXPECT_EQ(ParentOf(child.GetWindow()), dialog.GetWindow());

    // Top-level windows: the close protocol, names, fixed size.
    Atom* protocols = nullptr;
    int count = 0;
    // Exactly one protocol is expected, the close request.
    ASSERT_TRUE(XGetWMProtocols(client.display, dialog.GetWindow(), &protocols, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], XInternAtom(client.display, "WM_DELETE_WINDOW", False));
    XFree(protocols);
    char* title = nullptr;
    ASSERT_TRUE(XFetchName(client.display, dialog.GetWindow(), &title));
    EXPECT_STREQ(title, "Vornix dialog");
    XFree(title);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(client.display, dialog.GetWindow(), &hints, &supplied));
    // Both minimum and maximum are set to the created size, 200 by 100, which fixes the size.
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
    EXPECT_EQ(hints.min_width, 200);
    EXPECT_EQ(hints.max_height, 100);
    // A child gets neither.
    EXPECT_FALSE(XFetchName(client.display, child.GetWindow(), &title));

    // Undecorated unless bordered; the bordered one has a 3-pixel border.
    const std::vector<long> motif = Property(dialog.GetWindow(), "_MOTIF_WM_HINTS");
    // Under the Motif hints convention the first item 2 selects decorations and the third item 0
    // asks for none; the bordered application carries no such property.
    ASSERT_EQ(motif.size(), 4u);
    EXPECT_EQ(motif[0], 2);
    EXPECT_EQ(motif[2], 0);
    EXPECT_TRUE(Property(application.GetWindow(), "_MOTIF_WM_HINTS").empty());
    XWindowAttributes a;
    XGetWindowAttributes(client.display, application.GetWindow(), &a);
    // The application keeps a 3-pixel border and leaves placement to a window manager; the dialog
    // bypasses one with override_redirect, so its given x of 30 holds.
    EXPECT_EQ(a.border_width, 3);
    EXPECT_FALSE(a.override_redirect);
    XGetWindowAttributes(client.display, dialog.GetWindow(), &a);
    EXPECT_TRUE(a.override_redirect);
    EXPECT_EQ(a.x, 30);
    EXPECT_EQ(a.width, 200);

    // The toolkit's marks on every window.
    EXPECT_EQ(Property(child.GetWindow(), "_DREMWND").size(), 1u);
    EXPECT_EQ(ZControl::FromWindow(child.GetWindow()), &child);
}

TEST_F(ZControlWindowTest, EventProcPropertyIsOneItemACallerCanUse) {
    // The property is read back through the test's own connection.
    ZWindow top(&globals, nullptr, 1, "top", 0x100, 0, 0, 50, 50, 0, false);
    Atom type = 0;
    int format = 0;
    const std::vector<long> items = Property(top.GetWindow(), "_XEventProc", &type, &format);
#if defined(__x86_64__)
    // Absent, or one 32-bit item holding an address below 4 GiB.
    if (!items.empty()) {
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(format, 32);
        // The long is taken as unsigned before it is widened, and a present address must be
        // nonzero and fit the 32 bits of one format-32 item.
        const auto address = static_cast<std::uint64_t>(static_cast<unsigned long>(items[0]));
        EXPECT_GT(address, 0u);
        EXPECT_LT(address, 0x100000000ull);
    }
#else
    // On other targets the property must be present and equal eventProc's address exactly.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(format, 32);
    int (*function)(XEvent*) = &ZControl::eventProc;
    EXPECT_EQ(static_cast<unsigned long>(items[0]), static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(function)));
#endif
}

TEST_F(ZControlWindowTest, ShowMapsAndHideUnmapsOnce) {
    ZWindow top(&globals, nullptr, 1, "top", 0x100, 0, 0, 60, 40, 0, false);
    top.Show();
    EXPECT_TRUE(top.Visible());
    EXPECT_TRUE(Mapped(top.GetWindow()));
    EXPECT_TRUE(drem::gui::ZEventPump::Running()) << "a shown window keeps the pump running";
    // A second Show on a visible window, and below a second Hide on a hidden one, change nothing:
    // one Hide is enough to unmap.
    top.Show();
    top.Hide();
    EXPECT_FALSE(top.Visible());
    EXPECT_FALSE(Mapped(top.GetWindow()));
    top.Hide();
    EXPECT_FALSE(drem::gui::ZEventPump::Running()) << "no shown window, no idle function: no pump";
    // With the pump stopped, no thread of the GUI thread's name is left running.
    EXPECT_EQ(vornix_test::ThreadCount(ZGuiThread::kThreadName), 0);
}

TEST_F(ZControlWindowTest, GeometryOperations) {
    ZWindow top(&globals, nullptr, 1, "top", 0x100, 10, 20, 60, 40, 0, false);
    top.SetSize(80, 30);
    // Rectangles are left, top, right, bottom with right = left + width: 10+80 = 90 and 20+30 =
    // 50.
    EXPECT_EQ(top.GetWindowRect(), ZControl::Rectangle(10, 20, 90, 50));
    EXPECT_EQ(top.GetClientRect(), ZControl::Rectangle(0, 0, 80, 30));
    top.SetPosition(5, 7);
    EXPECT_EQ(top.GetWindowRect(), ZControl::Rectangle(5, 7, 85, 37));
    // Move is relative to the current place: 5+3 = 8 and 7-2 = 5.
    top.Move(3, -2);
    EXPECT_EQ(top.GetWindowRect(), ZControl::Rectangle(8, 5, 88, 35));
    XSync(dps, False);
    // After the sync the server has the geometry, and the rectangle is unchanged after Resized.
    top.Resized(false);
    EXPECT_EQ(top.GetWindowRect(), ZControl::Rectangle(8, 5, 88, 35)) << "the server agrees";
    // Sizes stay within what X can hold.
    top.SetSize(0, -4);
    // Each side is clamped to at least 1, so 0 and -4 both give 1; below, 100000 and 40000 both
    // give 32767.
    EXPECT_EQ(top.GetClientRect(), ZControl::Rectangle(0, 0, 1, 1));
    top.SetSize(100000, 40000);
    EXPECT_EQ(top.GetClientRect(), ZControl::Rectangle(0, 0, 32767, 32767));
    XSync(dps, False);
    // No clamped request raised an X error.
    EXPECT_EQ(drem::gui::ZXConnection::ErrorCount(), errorsBefore);
}

TEST_F(ZControlWindowTest, BadInputGetsClearAnswers) {
    // Counted here rather than in SetUp, so only this test's requests are compared.
    const unsigned long errors = drem::gui::ZXConnection::ErrorCount();
    struct Case {
        const char* what;
        int w, h;
        int expectW, expectH;
    } cases[] = {{"zero", 0, 0, 1, 1}, {"negative", -5, -100, 1, 1}, {"huge", 40000, 70000, 32767, 32767},
                 {"fine", 12, 34, 12, 34}};
    for (const Case& c : cases) {
        // A null name, no parent control and parent window 0, with each case's size.
        ZControl control(&globals, nullptr, 1, nullptr, 0, 0, 0, c.w, c.h, 0, false);
        ASSERT_NE(control.GetWindow(), 0u) << c.what;
        EXPECT_STREQ(control.GetName().c_str(), "") << "a null name is empty";
        XWindowAttributes a;
        ASSERT_TRUE(XGetWindowAttributes(client.display, control.GetWindow(), &a));
        EXPECT_EQ(a.width, c.expectW) << c.what;
        EXPECT_EQ(a.height, c.expectH) << c.what;
        EXPECT_EQ(control.GetClientRect().Width(), c.expectW) << c.what;
    }
    // A parent window that does not exist, and one that is gone: the root.
    const Window root = DefaultRootWindow(client.display);
    // 0x7ffffff0 is passed as a parent window id no window has; the control still gets a window,
    // under the root.
    ZControl bogus(&globals, nullptr, 1, "bogus", 0, 0, 0, 10, 10, 0x7ffffff0, false);
    EXPECT_EQ(ParentOf(bogus.GetWindow()), root);
    Window gone = client.MakeWindow(0, 0, 10, 10);
    XDestroyWindow(client.display, gone);
    XSync(client.display, False);
    // The id of a window already destroyed on the server falls back to the root the same way.
    ZControl orphan(&globals, nullptr, 1, "orphan", 0, 0, 0, 10, 10, static_cast<int>(gone), false);
    EXPECT_EQ(ParentOf(orphan.GetWindow()), root);
    // A parent control whose window was destroyed: the root as well.
    ZWindow dead(&globals, nullptr, 1, "dead", 0x100, 0, 0, 10, 10, 0, false);
    // Destroy removes the window but keeps the object, whose GetWindow then reads 0.
    dead.Destroy();
    EXPECT_EQ(dead.GetWindow(), 0u);
    // A parent control without a window gives the root as parent.
    ZControl child(&globals, &dead, 2, "child", 0, 0, 0, 10, 10, 0, false);
    EXPECT_EQ(ParentOf(child.GetWindow()), root);
    // A null parent but a real parent window of another client: inside it.
    Window host = client.MakeWindow(0, 0, 40, 40);
    ZControl hosted(&globals, nullptr, 1, "hosted", 0, 0, 0, 10, 10, static_cast<int>(host), false);
    // A live window of another client is used as the parent even with no parent control.
    EXPECT_EQ(ParentOf(hosted.GetWindow()), host);
    XSync(dps, False);
    EXPECT_EQ(drem::gui::ZXConnection::ErrorCount(), errors) << "no X error reached the handler's output";
}

TEST_F(ZControlWindowTest, ReparentMovesTheWindowAndKeepsItShown) {
    Window host = client.MakeWindow(0, 0, 100, 100);
    ZWindow panel(&globals, nullptr, 1, "panel", 0, 5, 5, 40, 30, 0, false);
    panel.Show();
    // X keeps a mapped window mapped across a reparent, and the control keeps its visible flag and
    // records the new parent window.
    panel.Reparent(static_cast<int>(host));
    EXPECT_EQ(ParentOf(panel.GetWindow()), host);
    EXPECT_EQ(panel.GetParentWindow(), host);
    EXPECT_TRUE(panel.Visible());
    EXPECT_TRUE(Mapped(panel.GetWindow()));
    // 0 sends the window back under the root.
    panel.Reparent(0);
    EXPECT_EQ(ParentOf(panel.GetWindow()), DefaultRootWindow(client.display));
}

TEST_F(ZControlWindowTest, RoundShapeCutsTheCorners) {
    // 40 by 20, small enough that the corner cut is visible at single pixels.
    ZWindow tip(&globals, nullptr, 1, "tip", 0x100, 0, 0, 40, 20, 0, false);
    tip.SetRoundShape(true);
    XSync(dps, False);
    int n = 0, ordering = 0;
    // The bounding shape comes back as rectangles; they are merged into a region so single points
    // can be tested.
    XRectangle* rects = XShapeGetRectangles(client.display, tip.GetWindow(), ShapeBounding, &n, &ordering);
    ASSERT_NE(rects, nullptr);
    Region shape = XCreateRegion();
    for (int i = 0; i < n; ++i) XUnionRectWithRegion(&rects[i], shape, shape);
    XFree(rects);
    // The outermost corner pixels fall outside while points 5 pixels in along an edge, and the
    // middle, stay inside.
    EXPECT_FALSE(XPointInRegion(shape, 0, 0));
    EXPECT_FALSE(XPointInRegion(shape, 39, 19));
    EXPECT_TRUE(XPointInRegion(shape, 5, 0));
    EXPECT_TRUE(XPointInRegion(shape, 20, 10));
    EXPECT_TRUE(XPointInRegion(shape, 0, 5));
    XDestroyRegion(shape);
    // Turning the shape off leaves one rectangle over the full width of 40.
    tip.SetRoundShape(false);
    XSync(dps, False);
    rects = XShapeGetRectangles(client.display, tip.GetWindow(), ShapeBounding, &n, &ordering);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(rects[0].width, 40);
    XFree(rects);
}

TEST_F(ZControlWindowTest, TeardownDestroysEveryWindowChildrenFirst) {
    std::vector<Window> made;
    {
        // Only top is deleted below; Add hands each child to it, so every window made here must go
        // with it.
        auto* top = new ZWindow(&globals, nullptr, 1, "top", 0x100, 0, 0, 100, 100, 0, false);
        made.push_back(top->GetWindow());
        for (unsigned i = 0; i < 5; ++i) {
            auto* c = new ZControl(&globals, top, 10 + i, "child", 0, 0, 0, 10, 10, 0, false);
            top->Add(c);
            made.push_back(c->GetWindow());
        }
        top->Show();
        // The toolkit hold is kept across the delete.
        ZToolkitHold hold;
        delete top;
    }
    // Exists syncs both connections, so each destroy request has reached the server before the
    // check.
    for (Window w : made) EXPECT_FALSE(Exists(w));
    // Every window has left the control table as well.
    EXPECT_EQ(ZControlTable::Instance().WindowCount(), 0u);
    EXPECT_FALSE(drem::gui::ZEventPump::Running());
}

TEST_F(ZControlWindowTest, CleanUpRunsOnceAndDestroyKeepsTheObject) {
    ZWindow top(&globals, nullptr, 1, "top", 0x100 | 0x8, 0, 0, 30, 30, 0, false);
    // CleanUp releases the drawing and input objects but not the window; a second call must be
    // harmless.
    top.CleanUp();
    EXPECT_EQ(top.GetDrawing(), nullptr);
    EXPECT_EQ(top.GetInput(), nullptr);
    top.CleanUp();
    EXPECT_NE(top.GetWindow(), 0u);
    const Window w = top.GetWindow();
    // Destroy removes the server window while the object stays usable.
    top.Destroy();
    EXPECT_EQ(top.GetWindow(), 0u);
    EXPECT_FALSE(Exists(w));
    // Requests on a control without a window do nothing.
    top.Show();
    top.Refresh();
    top.SetSize(10, 10);
    // The Show above did nothing without a window, so the visible flag stays clear.
    EXPECT_FALSE(top.Visible());
}

TEST_F(ZControlWindowTest, CleanRessourcesOfADialogTakesItsChildrenAndWindowDown) {
    auto* dialog = new ZWindow(&globals, nullptr, 1, "dialog", 0x100, 0, 0, 50, 50, 0, false);
    std::vector<Window> made{dialog->GetWindow()};
    for (unsigned i = 0; i < 3; ++i) {
        auto* c = new ZControl(&globals, dialog, 2 + i, "c", 0, 0, 0, 5, 5, 0, false);
        dialog->Add(c);
        made.push_back(c->GetWindow());
    }
    dialog->Show();
    // CleanRessources destroys the children and the dialog's window and empties the child list,
    // but the object itself remains.
    dialog->CleanRessources();
    EXPECT_EQ(dialog->GetWindow(), 0u);
    EXPECT_TRUE(dialog->Children().empty());
    for (Window w : made) EXPECT_FALSE(Exists(w));
    EXPECT_FALSE(drem::gui::ZEventPump::Running());
    // The emptied object is still deleted under the toolkit hold.
    ZToolkitHold hold;
    delete dialog;
}

TEST_F(ZControlWindowTest, FocusIsTakenAndGivenBack) {
    Window before = client.MakeWindow(300, 300, 20, 20);
    // The other client's window holds the focus first; the sync makes it current before the
    // toolkit asks.
    XSetInputFocus(client.display, before, RevertToNone, CurrentTime);
    XSync(client.display, False);
    ZWindow top(&globals, nullptr, 1, "top", 0x100, 0, 0, 40, 40, 0, false);
    // A hidden window neither takes the focus nor records a previous one.
    top.Focus(true);  // hidden: nothing
    EXPECT_EQ(top.GetPreviousFocus(), 0u);
    top.Show();
    XSync(dps, False);
    // After Show and a sync the window is mapped, so it can take the focus and record which window
    // had it.
    top.Focus(true);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(client.display, &focus, &revert);
    EXPECT_EQ(focus, top.GetWindow());
    EXPECT_EQ(top.GetPreviousFocus(), before);
    // Already focused, it must not record itself as the previous focus.
    top.Focus(true);  // already focused: the previous window stays recorded
    EXPECT_EQ(top.GetPreviousFocus(), before);
    // Gives the focus back to the recorded window.
    top.Focus(false);
    XGetInputFocus(client.display, &focus, &revert);
    EXPECT_EQ(focus, before);
    // Focus(false) while another window has the focus changes nothing.
    top.Focus(false);
    XGetInputFocus(client.display, &focus, &revert);
    EXPECT_EQ(focus, before);
}

TEST_F(ZControlWindowTest, WindowMinimizeAsksTheWindowManager) {
    // This client plays the window manager.
    XInternAtom(client.display, "WM_CHANGE_STATE", False);
    // Only one client can select SubstructureRedirect on the root, which makes this client the
    // window manager; the client messages sent there arrive on its connection.
    XSelectInput(client.display, DefaultRootWindow(client.display), SubstructureRedirectMask);
    XSync(client.display, False);
    ZWindow top(&globals, nullptr, 1, "top", 0x100, 0, 0, 40, 40, 0, false);
    for (bool normal : {false, true}) {
        top.WindowMinimize(normal);
        XEvent e{};
        // The message arrives asynchronously, so the queue is polled until it shows up.
        ASSERT_TRUE(Eventually([&] {
            return XCheckTypedEvent(client.display, ClientMessage, &e) == True;
        }));
        EXPECT_EQ(e.xclient.window, top.GetWindow());
        // Under ICCCM 1 is NormalState and 3 IconicState: false asks for iconic, true for normal.
        EXPECT_EQ(e.xclient.data.l[0], normal ? 1 : 3);
    }
    // Maximize only flips the not-maximized bit in the state: set by false, cleared by true.
    top.WindowMaximize(false);
    EXPECT_NE(top.GetState() & ZControl::kStateNotMaximized, 0u);
    top.WindowMaximize(true);
    EXPECT_EQ(top.GetState() & ZControl::kStateNotMaximized, 0u);
}

// A host's window (another client) holds our tree; the host destroys it
// before it closes the editor. Our windows went with it on the server; our
// teardown afterwards raises BadWindow errors, which must end nothing.
TEST_F(ZControlWindowTest, TreeInsideAnotherClientsWindowSurvivesItsDestruction) {
    Client host;
    // The parent belongs to a separate client connection, so it can be destroyed behind the
    // toolkit's back.
    Window parent = host.MakeWindow(0, 0, 360, 125);
    auto* panel = new ZWindow(&globals, nullptr, 1, "panel", 0, 0, 0, 360, 125, static_cast<int>(parent), false);
    // Four knobs side by side at x 0, 20, 40 and 60, each handed to the panel.
    for (unsigned i = 0; i < 4; ++i) panel->Add(new ZControl(&globals, panel, 2 + i, "knob", 0, i * 20, 0, 20, 20, 0, false));
    panel->Show();
    for (const auto& child : panel->Children()) child.control->Show();
    // Waits until the tree is mapped and settled before the host pulls it away.
    Settle(client.display);

    // Destroying the host's window also destroys every window of the tree on the server.
    XDestroyWindow(host.display, parent);
    XSync(host.display, False);
    // Some of the server's DestroyNotify events may or may not be read yet.
    {
        // Refresh, resize and delete all touch dead windows, under the toolkit hold.
        ZToolkitHold hold;
        panel->Refresh();
        panel->SetSize(100, 100);
        delete panel;
    }
    XSync(dps, False);
    // The BadWindow errors caused by these requests must not raise the toolkit's error count.
    EXPECT_EQ(drem::gui::ZXConnection::ErrorCount(), errorsBefore) << "errors of our own dead windows are expected and quiet";
    EXPECT_FALSE(drem::gui::ZEventPump::Running());
}

}  // namespace

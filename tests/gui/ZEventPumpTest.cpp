// Our own event pump: events of our windows are read and dispatched by the
// GUI thread, in order; other threads post and are served on the next pass;
// the thread runs exactly while something of ours can receive events.

#include "PumpSupport.h"

#include <X11/keysym.h>

#include <atomic>
#include <cstdint>

#include "editor/ZGlobals.h"
#include "gui/ZControlTable.h"
#include "gui/ZToolkitHold.h"
#include "threading/ZIdleRegistry.h"
#include "threading/ZTimer.h"

using drem::gui::ZControlTable;
using drem::gui::ZEventPump;
using drem::gui::ZToolkitHold;
using namespace pumptest;

namespace {

class ZEventPumpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(GuiLoad(), nullptr) << "no X server"; }
    void TearDown() override {
        ZGuiThread::Instance().ShutDown();
        GuiUnload();
    }

    // A key press of `symbol` sent to the window (no focus needed).
    void SendKey(Window w, KeySym symbol) {
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.display = client.display;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(client.display);
        e.xkey.keycode = XKeysymToKeycode(client.display, symbol);
        e.xkey.same_screen = True;
        XSendEvent(client.display, w, False, KeyPressMask, &e);
    }

    Client client;
    ZGlobals globals;
};

TEST_F(ZEventPumpTest, EventsOfOurWindowsArriveOnTheGuiThreadInOrder) {
    Recorder top(&globals, nullptr, 1, "top", 0, 0, 0, 50, 50, 0, false);
    top.Show();
    ASSERT_TRUE(Eventually([&] { return ZEventPump::Running(); }));
    const pthread_t gui = GuiThreadId();
    Settle(client.display);
    top.Clear();

    const KeySym sent[] = {XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h, XK_i, XK_j};
    for (KeySym k : sent) SendKey(top.GetWindow(), k);
    XFlush(client.display);
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard<std::mutex> guard(top.lock);
        return top.keys.size() == 10;
    }));
    std::lock_guard<std::mutex> guard(top.lock);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(top.keys[i][0], static_cast<int>(sent[i])) << i;
    for (pthread_t t : top.threads) EXPECT_TRUE(pthread_equal(t, gui));
}

TEST_F(ZEventPumpTest, RepaintRequestsPaintOnceOnTheGuiThread) {
    Recorder top(&globals, nullptr, 1, "top", 0, 0, 0, 50, 50, 0, false);
    top.Show();
    const pthread_t gui = GuiThreadId();
    Settle(client.display);
    top.Clear();
    {
        // A burst from another thread: one repaint (the pump drains every
        // Expose of the window before painting).
        ZToolkitHold hold;
        for (int i = 0; i < 20; ++i) top.Refresh();
        // Every one of them is in Xlib's queue before the pump looks.
        XSync(dps, False);
    }
    Settle(client.display);
    std::lock_guard<std::mutex> guard(top.lock);
    EXPECT_EQ(top.paints, 1);
    for (pthread_t t : top.threads) EXPECT_TRUE(pthread_equal(t, gui));
}

TEST_F(ZEventPumpTest, APostIsServedAtOnceEvenWithALongIdlePeriod) {
    // An idle function every 5 s: the pump's poll waits up to that long.
    struct Idle {
        static void Call(void*) {}
    };
    void (*function)(void*) = &Idle::Call;
    ZControl holder(&globals);
    holder.CreateIdleTimer(5000, false);
    holder.CreateIdleFunction(&function, nullptr);
    ASSERT_TRUE(Eventually([] { return ZEventPump::Running(); }));
    OnGui([] {});  // the first pass (with its idle call) is over
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> ran{false};
        const auto start = std::chrono::steady_clock::now();
        std::thread poster([&] { ZGuiThread::Instance().Post([](void* a) { static_cast<std::atomic<bool>*>(a)->store(true); }, &ran); });
        poster.join();
        ASSERT_TRUE(Eventually([&] { return ran.load(); }));
        // Far below the 5 s the poll would otherwise sleep.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
    holder.DestroyIdleFunction();
    holder.DestroyIdleTimer();
    EXPECT_FALSE(ZEventPump::Running());
}

TEST_F(ZEventPumpTest, ThreadRunsOnlyWhileAWindowIsShownOrAnIdleFunctionIsRegistered) {
    const char* name = ZGuiThread::kThreadName;
    EXPECT_EQ(vornix_test::ThreadCount(name), 0);
    auto* top = new ZWindow(&globals, nullptr, 1, "top", 0x100, 0, 0, 30, 30, 0, false);
    EXPECT_EQ(vornix_test::ThreadCount(name), 0) << "a created window is not yet shown";
    top->Show();
    EXPECT_TRUE(Eventually([&] { return vornix_test::ThreadCount(name) == 1; }));
    top->Hide();
    EXPECT_EQ(vornix_test::ThreadCount(name), 0);
    top->Show();
    EXPECT_TRUE(Eventually([&] { return vornix_test::ThreadCount(name) == 1; }));
    {
        ZToolkitHold hold;
        delete top;
    }
    EXPECT_EQ(vornix_test::ThreadCount(name), 0);

    ZControl idle(&globals);
    idle.CreateIdleTimer(22, false);
    EXPECT_TRUE(Eventually([&] { return vornix_test::ThreadCount(name) == 1; }));
    idle.DestroyIdleTimer();
    EXPECT_EQ(vornix_test::ThreadCount(name), 0);
}

TEST_F(ZEventPumpTest, TimerTicksReachTheControlOnTheGuiThread) {
    Recorder top(&globals, nullptr, 1, "top", 0, 0, 0, 20, 20, 0, false);
    top.AddEventListener(&top, 9);
    top.CreateTimer(5, true);
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard<std::mutex> guard(top.lock);
        return top.parsed.size() >= 5;
    }));
    const pthread_t gui = GuiThreadId();
    top.StopTimer(true);
    std::lock_guard<std::mutex> guard(top.lock);
    for (int kind : top.parsed) EXPECT_EQ(kind, 9);
    for (pthread_t t : top.threads) EXPECT_TRUE(pthread_equal(t, gui));
}

// Events still queued for a control that is deleted reach nothing (a freed
// control would be caught by AddressSanitizer).
TEST_F(ZEventPumpTest, DeletingAControlWithEventsQueuedDeliversNothing) {
    // Keeps the pump running between the rounds.
    Recorder anchor(&globals, nullptr, 9, "anchor", 0, 100, 100, 5, 5, 0, false);
    anchor.Show();
    for (int round = 0; round < 5; ++round) {
        auto* top = new Recorder(&globals, nullptr, 1, "top", 0, 0, 0, 40, 40, 0, false);
        top->Show();
        Settle(client.display);
        const Window w = top->GetWindow();
        const unsigned long dispatchedBefore = ZEventPump::Dispatched();
        {
            // The pump cannot run a pass while we hold the lock: the events
            // below are read only after the control is gone.
            ZToolkitHold hold;
            for (int i = 0; i < 50; ++i) SendKey(w, XK_a);
            XSync(client.display, False);
            top->Refresh();
            delete top;
        }
        Settle(client.display);
        EXPECT_EQ(ZControl::FromWindow(w), nullptr);
        // They were read after the deletion, and went nowhere.
        EXPECT_GE(ZEventPump::Dispatched() - dispatchedBefore, 50u);
    }
    EXPECT_EQ(ZControlTable::Instance().WindowCount(), 1u) << "only the anchor's";
}

TEST_F(ZEventPumpTest, EventProcIgnoresForeignWindowsAndDisplays) {
    Recorder top(&globals, nullptr, 1, "top", 0, 0, 0, 20, 20, 0, false);
    top.Show();
    Window foreign = client.MakeWindow(0, 0, 10, 10);
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = dps;
    e.xkey.window = foreign;
    EXPECT_EQ(ZControl::eventProc(&e), 0) << "a window that is not ours";
    e.xkey.window = top.GetWindow();
    e.xkey.display = client.display;
    EXPECT_EQ(ZControl::eventProc(&e), 0) << "another connection's event";
    e.xany.window = 0;
    e.xany.display = dps;
    EXPECT_EQ(ZControl::eventProc(&e), 0);
    EXPECT_EQ(ZControl::eventProc(nullptr), 0);
    // A keyboard mapping change of our connection refreshes Xlib's table.
    XEvent mapping{};
    mapping.xmapping.type = MappingNotify;
    mapping.xmapping.display = dps;
    mapping.xmapping.request = MappingKeyboard;
    mapping.xmapping.first_keycode = 8;
    mapping.xmapping.count = 1;
    EXPECT_EQ(OnGui([&] { EXPECT_EQ(ZControl::eventProc(&mapping), 1); }), true);
    mapping.xmapping.request = MappingPointer;
    EXPECT_EQ(ZControl::eventProc(&mapping), 0);
    Settle(client.display);
    std::lock_guard<std::mutex> guard(top.lock);
    EXPECT_TRUE(top.keys.empty());
}

// The address a host finds in "_XEventProc", called as a function from the
// host's thread with an event of ours, delivers it (on the GUI thread).
TEST_F(ZEventPumpTest, EventProcPropertyCalledAsAFunctionDelivers) {
    Recorder top(&globals, nullptr, 1, "top", 0, 0, 0, 20, 20, 0, false);
    top.Show();
    Settle(client.display);
    unsigned long item = 0;
    if (!ZEventPump::EventProcItem(&item)) GTEST_SKIP() << "no address below 4 GiB: no property published";
    ASSERT_LT(static_cast<std::uint64_t>(item), 0x100000000ull);
    auto* function = reinterpret_cast<int (*)(XEvent*)>(static_cast<std::uintptr_t>(item));
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = dps;
    e.xkey.window = top.GetWindow();
    e.xkey.keycode = XKeysymToKeycode(dps, XK_q);
    EXPECT_EQ(function(&e), 1);
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard<std::mutex> guard(top.lock);
        return !top.keys.empty();
    }));
    const pthread_t gui = GuiThreadId();
    std::lock_guard<std::mutex> guard(top.lock);
    EXPECT_EQ(top.keys[0][0], static_cast<int>(XK_q));
    EXPECT_TRUE(pthread_equal(top.threads[0], gui));
}

// A modal loop on another thread waits while the pump delivers; Stop from
// an event handler ends it. On the GUI thread (inside a posted request) it
// runs passes inline.
TEST_F(ZEventPumpTest, ModalLoopsNeverReadTheConnectionThemselves) {
    class Modal : public Recorder {
    public:
        using Recorder::Recorder;
        void KeyStateChanged(int key, bool down, int modifiers, int keyClass) override {
            Recorder::KeyStateChanged(key, down, modifiers, keyClass);
            if (key == static_cast<int>(XK_x)) Stop();
        }
    };
    Modal dialog(&globals, nullptr, 1, "dialog", 0, 0, 0, 30, 30, 0, false);
    dialog.Show();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SendKey(dialog.GetWindow(), XK_x);
        XFlush(client.display);
    });
    EXPECT_EQ(dialog.Loop(), 0);
    stopper.join();
    EXPECT_FALSE(dialog.Running());

    // Inside a request on the GUI thread.
    std::atomic<int> result{-2};
    std::thread stopper2([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SendKey(dialog.GetWindow(), XK_x);
        XFlush(client.display);
    });
    ASSERT_TRUE(OnGui([&] { result = dialog.Loop(); }));
    stopper2.join();
    EXPECT_EQ(result.load(), 0);

    // Holding the toolkit lock off the GUI thread, a loop could never end.
    ZToolkitHold hold;
    EXPECT_EQ(dialog.Loop(), -1);
}

// The toolkit's client messages, and the close request of the window
// manager: dialogs close, tooltip-like root dialogs do not.
TEST_F(ZEventPumpTest, ClientMessagesReachTheirOperations) {
    class Messages : public Recorder {
    public:
        using Recorder::Recorder;
        void CloseDialog() override { ++closed; }
        void Draw(const Rectangle&) override {}  // paints do not draw outlines here
        void DrawArea(unsigned area) override { areas.push_back(static_cast<int>(area)); }
        void DrawOutlines(const Rectangle& r) override { outlines.push_back(r.Width()); }
        std::atomic<int> closed{0};
        std::vector<int> areas, outlines;
    };
    Messages dialog(&globals, nullptr, 1, "dialog", 0x100, 0, 0, 30, 20, 0, false);
    Messages tip(&globals, nullptr, 2, "tip", 0x400100, 0, 0, 30, 20, 0, false);
    dialog.Show();
    tip.Show();
    Settle(client.display);
    auto protocols = [&](Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(client.display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(client.display, "WM_DELETE_WINDOW", False));
        XSendEvent(client.display, w, False, NoEventMask, &e);
    };
    protocols(dialog.GetWindow());
    protocols(tip.GetWindow());
    {
        drem::gui::ZToolkitHold hold;
        dialog.RefreshArea(7);
        dialog.RefreshOutlines();
        dialog.Hide();
        dialog.RefreshArea(8);  // hidden: nothing is sent
    }
    Settle(client.display);
    EXPECT_EQ(dialog.closed.load(), 1);
    EXPECT_EQ(tip.closed.load(), 0);
    OnGui([&] {
        EXPECT_EQ(dialog.areas, std::vector<int>{7});
        EXPECT_EQ(dialog.outlines, std::vector<int>{30});
    });
}

}  // namespace

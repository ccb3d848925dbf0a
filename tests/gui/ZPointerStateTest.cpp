// The pointer-state rules driven by real input (XTest) on a real X server:
// each row is an input sequence and the indices the control reports.

#include "PumpSupport.h"

#include <X11/keysym.h>

#include <initializer_list>
#include <string>

#include "editor/ZGlobals.h"
#include "gui/ZEventDispatch.h"
#include "gui/ZToolkitHold.h"

using drem::gui::capture;
using drem::gui::ZToolkitHold;
using namespace pumptest;

namespace {

// The capture holder, read on the GUI thread that changes it.
drem::gui::ZControl* Holder() {
    // `capture` is changed on the GUI thread, so OnGui runs the read there and hands the result
    // back to the test thread.
    drem::gui::ZControl* holder = nullptr;
    OnGui([&] { holder = capture; });
    return holder;
}

// kIn and kIn2 are two points inside the target, kOut is the neutral point, and kOther is inside
// `other`. The press, release and click steps take a button number as arg, and the key steps take
// a keysym. kPause only settles.
enum Op { kIn, kIn2, kOut, kOther, kPress, kRelease, kClick, kSlowClick, kKeyDown, kKeyUp, kPause };

// `arg` defaults to 0, so steps such as {kIn} need no second value.
struct Step {
    Op op;
    unsigned long arg = 0;
};

class ZPointerStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(GuiLoad(), nullptr) << "no X server";
        // Three 80 × 60 children sit side by side at x = 10, 110 and 210 inside a 320 × 120 top
        // window. `captor` differs from `plain` and `other` only in its style value 0x8, and the
        // auto-capture rows use it.
        top = new Recorder(&globals, nullptr, 1, "top", 0x100 | 0x800000, 100, 100, 320, 120, 0, false);
        plain = new Recorder(&globals, top, 2, "plain", 0, 10, 10, 80, 60, 0, false);
        captor = new Recorder(&globals, top, 3, "captor", 0x8, 110, 10, 80, 60, 0, false);
        other = new Recorder(&globals, top, 4, "other", 0, 210, 10, 80, 60, 0, false);
        for (Recorder* c : {plain, captor, other}) top->Add(c);
        top->Show();
        for (Recorder* c : {plain, captor, other}) c->Show();
        // The pointer starts at the neutral point, away from the windows, so the first kIn in
        // every test produces a fresh crossing.
        client.MoveTo(kNeutralX, kNeutralY);
        Settle(client.display);
        Reset();
    }
    void TearDown() override {
        {
            ZToolkitHold hold;
            // Only `top` is deleted. The GUI thread is shut down after the toolkit hold has been
            // released, and the display is unloaded last.
            delete top;
        }
        ZGuiThread::Instance().ShutDown();
        GuiUnload();
    }
    // This wipes each recorder's reports and its input state, so a row's expected indices start
    // from nothing. It does not move the pointer or release buttons.
    void Reset() {
        ZToolkitHold hold;
        for (Recorder* c : {top, plain, captor, other}) {
            c->Clear();
            if (c->GetInput()) c->GetInput()->Reset();
        }
    }
    // Runs the steps against `target` and settles.
    void Run(Recorder* target, std::initializer_list<Step> steps) {
        int x = 0, y = 0;
        // Root coordinates are read once per Run. Every pointer step is an offset from these: kIn
        // is (20, 20) and kIn2 is (30, 25) inside an 80 × 60 control.
        RootOf(target, &x, &y);
        int ox = 0, oy = 0;
        RootOf(other, &ox, &oy);
        for (const Step& s : steps) {
            switch (s.op) {
                case kIn: client.MoveTo(x + 20, y + 20); break;
                case kIn2: client.MoveTo(x + 30, y + 25); break;
                case kOut: client.MoveTo(kNeutralX, kNeutralY); break;
                case kOther: client.MoveTo(ox + 10, oy + 10); break;
                case kPress: client.Button(static_cast<unsigned>(s.arg), true); break;
                case kRelease: client.Button(static_cast<unsigned>(s.arg), false); break;
                case kClick: client.Click(static_cast<unsigned>(s.arg)); break;
                // The press comes 400 ms after the step before: past the
                // double-click interval (X server time).
                case kSlowClick: client.Click(static_cast<unsigned>(s.arg), 400); break;
                case kKeyDown: client.Key(s.arg, true); break;
                case kKeyUp: client.Key(s.arg, false); break;
                case kPause: break;
            }
            // Settling after every step lets the control handle each event before the next one is
            // sent. The reported indices then follow the order of the steps.
            Settle(client.display);
        }
    }
    // This joins the values with commas, for example {0, 1, 3} becomes "0,1,3". Comparing strings
    // prints the whole sequence when a row fails.
    static std::string Str(const std::vector<int>& v) {
        std::string s;
        for (int i : v) s += (s.empty() ? "" : ",") + std::to_string(i);
        return s;
    }

    static constexpr int kNeutralX = 20;
    static constexpr int kNeutralY = 600;
    Client client;
    ZGlobals globals;
    Recorder* top = nullptr;
    Recorder* plain = nullptr;
    Recorder* captor = nullptr;
    Recorder* other = nullptr;
};

TEST_F(ZPointerStateTest, InputSequencesReportTheirFlags) {
    struct Row {
        const char* name;
        bool autoCapture;
        std::initializer_list<Step> steps;
        std::vector<int> reported;
        // The field is an index into Report::flags, checked only on the last report of the row.
        int flagAtLast;  // a flag that must be set at the last report (-1: none)
    };
    const Row rows[] = {
        {"enter", false, {{kIn}}, {0, 1}, ZInput::kInside},
        // The enter's own position clears "moving" when the motion at the
        // same place follows; the next move reports it again, once.
        {"enter then move inside", false, {{kIn}, {kIn2}}, {0, 1, 1}, ZInput::kMoving},
        {"enter then move twice", false, {{kIn}, {kIn2}, {kIn}}, {0, 1, 1}, -1},
        {"enter then leave", false, {{kIn}, {kOut}}, {0, 1, 2}, ZInput::kLeft},
        {"left click", false, {{kIn}, {kClick, 1}}, {0, 1, 3, 6}, ZInput::kReleased},
        {"right click", false, {{kIn}, {kClick, 3}}, {0, 1, 4, 6}, -1},
        {"middle click", false, {{kIn}, {kClick, 2}}, {0, 1, 5, 6}, -1},
        {"wheel up", false, {{kIn}, {kPress, 4}}, {0, 1, 13}, ZInput::kWheelUp},
        {"wheel down", false, {{kIn}, {kPress, 5}}, {0, 1, 13}, ZInput::kWheelDown},
        {"two wheel steps", false, {{kIn}, {kClick, 5}, {kClick, 5}}, {0, 1, 13, 6, 13}, ZInput::kWheelDown},
        {"shift and press", false, {{kKeyDown, XK_Shift_L}, {kIn}, {kPress, 1}}, {0, 1, 3}, ZInput::kShift},
        {"control and press", false, {{kKeyDown, XK_Control_L}, {kIn}, {kPress, 1}}, {0, 1, 3}, ZInput::kControl},
        {"alt and press", false, {{kKeyDown, XK_Alt_L}, {kIn}, {kPress, 1}}, {0, 1, 3}, ZInput::kAlt},
        {"press and release with auto capture", true, {{kIn}, {kClick, 1}}, {0, 1, 3, 17, 6, 17}, -1},
        {"wheel with auto capture takes none", true, {{kIn}, {kPress, 4}}, {0, 1, 13}, -1},
    };
    // Each row picks `captor` when auto capture is wanted and `plain` otherwise, clears all
    // recorders, then compares the reported indices in order.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder* target = row.autoCapture ? captor : plain;
        Reset();
        Run(target, row.steps);
        EXPECT_EQ(Str(target->Indices()), Str(row.reported));
        const std::vector<Report> reports = target->Reports();
        // A row whose control reported nothing skips the flag check. The index comparison above
        // has already failed in that case.
        if (row.flagAtLast >= 0 && !reports.empty()) {
            EXPECT_TRUE(reports.back().flags[row.flagAtLast]);
        }
        // Every row ends with no capture holder. This includes the auto-capture click, whose
        // release must free it, and the wheel press, which must never take it.
        EXPECT_EQ(Holder(), nullptr);
        // Back to the start: buttons and keys up, pointer outside.
        for (unsigned b : {1u, 2u, 3u, 4u, 5u}) client.Button(b, false);
        for (KeySym k : {XK_Shift_L, XK_Control_L, XK_Alt_L}) client.Key(k, false);
        client.MoveTo(kNeutralX, kNeutralY);
        Settle(client.display);
    }
}

TEST_F(ZPointerStateTest, WithoutModifiersTheirFlagsAreClear) {
    // The press is never released by Run, so the test releases button 1 itself at the end.
    Run(plain, {{kIn}, {kPress, 1}});
    const std::vector<Report> reports = plain->Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.back().flags[ZInput::kShift]);
    EXPECT_FALSE(reports.back().flags[ZInput::kControl]);
    EXPECT_FALSE(reports.back().flags[ZInput::kAlt]);
    client.Button(1, false);
}

TEST_F(ZPointerStateTest, DisabledControlsReportNothing) {
    {
        ZToolkitHold hold;
        plain->Enable(false);
    }
    // A disabled control reports nothing at all, not even the enter and leave crossings.
    Run(plain, {{kIn}, {kClick, 1}, {kOut}});
    EXPECT_TRUE(plain->Indices().empty());
    // A disabled parent disables its children, unless they say otherwise.
    {
        ZToolkitHold hold;
        plain->Enable(true);
        top->Enable(false);
    }
    Reset();
    Run(plain, {{kIn}, {kClick, 1}, {kOut}});
    EXPECT_TRUE(plain->Indices().empty());
    {
        ZToolkitHold hold;
        plain->SetInputWhenParentDisabled(true);
    }
    Reset();
    // Once the control accepts input while its parent is disabled, it reports the same "0,1,3,6"
    // as an ordinary left click.
    Run(plain, {{kIn}, {kClick, 1}});
    EXPECT_EQ(Str(plain->Indices()), "0,1,3,6");
}

TEST_F(ZPointerStateTest, DoubleClicks) {
    struct Row {
        const char* name;
        std::initializer_list<Step> steps;
        std::vector<int> reported;
    };
    const Row rows[] = {
        {"two quick left clicks", {{kClick, 1}, {kClick, 1}}, {3, 6, 7, 6}},
        {"two quick right clicks", {{kClick, 3}, {kClick, 3}}, {4, 6, 8, 6}},
        {"two quick middle clicks", {{kClick, 2}, {kClick, 2}}, {5, 6, 9, 6}},
        {"outside the interval", {{kClick, 1}, {kSlowClick, 1}}, {3, 6, 3, 6}},
        {"different buttons", {{kClick, 1}, {kClick, 3}, {kClick, 1}}, {3, 6, 4, 6, 3, 6}},
        {"a pair again after a pair", {{kClick, 1}, {kClick, 1}, {kSlowClick, 1}, {kClick, 1}}, {3, 6, 7, 6, 3, 6, 7, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with the pointer already inside, so the row itself produces no crossing
        // indices.
        Run(plain, {{kIn}});
        // Far from any earlier press.
        Run(plain, {{kSlowClick, 2}});
        Reset();
        Run(plain, row.steps);
        EXPECT_EQ(Str(plain->Indices()), Str(row.reported));
    }
}

// Press on a control with auto capture, drag over another control and out
// of our windows, release outside: the control keeps tracking, the other
// sees nothing, the release frees the capture and reads as outside.
TEST_F(ZPointerStateTest, CaptureKeepsTrackingOutsideAndReleases) {
    // The press is left down, so `captor` is still holding the capture when the pointer is
    // dragged.
    Run(captor, {{kIn}, {kPress, 1}});
    EXPECT_EQ(Holder(), captor);
    EXPECT_TRUE(captor->Flag(ZInput::kCaptured));
    // The recorders are cleared so the checks below see only the drag and the release.
    captor->Clear();
    other->Clear();
    Run(captor, {{kOther}, {kOut}});
    EXPECT_TRUE(other->Indices().empty()) << "no crossing while another control holds the capture";
    {
        // The move list is filled on the GUI thread, so it is read under the recorder's lock.
        std::lock_guard<std::mutex> guard(captor->lock);
        EXPECT_GE(captor->moves.size(), 2u) << "the captor keeps tracking the pointer";
    }
    Run(captor, {{kRelease, 1}});
    // The release reports 6 and then 17, the index the auto-capture click row shows for capture
    // changes.
    EXPECT_EQ(Str(captor->Indices()), "6,17");
    EXPECT_EQ(Holder(), nullptr);
    EXPECT_FALSE(captor->Flag(ZInput::kInside));
    EXPECT_TRUE(captor->Flag(ZInput::kLeft)) << "released outside";
    // The server's grab is gone: another client can grab the pointer.
    EXPECT_EQ(XGrabPointer(client.display, DefaultRootWindow(client.display), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(client.display, CurrentTime);
}

TEST_F(ZPointerStateTest, FocusLossReleasesTheCapture) {
    {
        ZToolkitHold hold;
        // The top window must hold the focus first, so that moving the focus elsewhere is a real
        // loss of focus.
        top->Focus(true);
    }
    Settle(client.display);
    Run(captor, {{kIn}, {kPress, 1}});
    ASSERT_EQ(Holder(), captor);
    captor->Clear();
    // This is a window of the test client, 20 × 20 at (600, 600). Giving it the input focus takes
    // the focus away from `top` while the button is still down.
    Window elsewhere = client.MakeWindow(600, 600, 20, 20);
    XSetInputFocus(client.display, elsewhere, RevertToNone, CurrentTime);
    Settle(client.display);
    EXPECT_EQ(Holder(), nullptr);
    // Losing the focus reports only 17, with no release index, because the button has not been
    // released.
    EXPECT_EQ(Str(captor->Indices()), "17");
    EXPECT_FALSE(captor->Flag(ZInput::kCaptured));
    EXPECT_EQ(XGrabPointer(client.display, DefaultRootWindow(client.display), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(client.display, CurrentTime);
    // This releases the button pressed by Run, which focus loss did not release.
    client.Button(1, false);
}

TEST_F(ZPointerStateTest, KeysArriveTranslated) {
    Run(plain, {{kIn}});
    {
        ZToolkitHold hold;
        plain->Focus(true);
    }
    Settle(client.display);
    struct Row {
        KeySym symbol;
        int code;
        int keyClass;
    } rows[] = {{XK_a, 'a', 0}, {XK_F5, 0xFFC2, 5}, {XK_Escape, 1, 4}, {XK_Return, 0, 4},
                {XK_Left, 8, 4}, {XK_5, '5', 0},    {XK_space, 32, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(XKeysymToString(row.symbol));
        plain->Clear();
        Run(plain, {{kKeyDown, row.symbol}, {kKeyUp, row.symbol}});
        // The guard is taken after Run, so the GUI thread has finished adding keys. It is released
        // at the end of each iteration.
        std::lock_guard<std::mutex> guard(plain->lock);
        ASSERT_EQ(plain->keys.size(), 2u);
        EXPECT_EQ(plain->keys[0], (std::vector<int>{row.code, 1, 0, row.keyClass}));
        EXPECT_EQ(plain->keys[1], (std::vector<int>{row.code, 0, 0, row.keyClass}));
    }
    // Shift: its flag follows the key, and the modifiers count it.
    plain->Clear();
    Run(plain, {{kKeyDown, XK_Shift_L}});
    EXPECT_TRUE(plain->Flag(ZInput::kShift));
    Run(plain, {{kKeyDown, XK_a}, {kKeyUp, XK_a}, {kKeyUp, XK_Shift_L}});
    EXPECT_FALSE(plain->Flag(ZInput::kShift));
    std::lock_guard<std::mutex> guard(plain->lock);
    ASSERT_EQ(plain->keys.size(), 4u);
    // Shift itself arrives as code 17 with class 3, and the third field is 1 while it is held. Its
    // release has 0 there, and 'a' typed under Shift arrives as 'A'.
    EXPECT_EQ(plain->keys[0], (std::vector<int>{17, 1, 1, 3}));
    EXPECT_EQ(plain->keys[1], (std::vector<int>{'A', 1, 1, 0}));
    EXPECT_EQ(plain->keys[3], (std::vector<int>{17, 0, 0, 3}));
}

TEST_F(ZPointerStateTest, BoundKeysRaiseKindEleven) {
    Run(plain, {{kIn}});
    {
        ZToolkitHold hold;
        // Only F2 is bound, and `top` listens for kind 11. The F3 press below must therefore add
        // nothing to `top->parsed`.
        plain->AddKeyBinding(XK_F2);
        plain->AddEventListener(top, 11);
        plain->Focus(true);
    }
    Settle(client.display);
    top->Clear();
    Run(plain, {{kKeyDown, XK_F2}, {kKeyUp, XK_F2}, {kKeyDown, XK_F3}, {kKeyUp, XK_F3}});
    std::lock_guard<std::mutex> guard(top->lock);
    EXPECT_EQ(top->parsed, (std::vector<int>{11}));
}

}  // namespace

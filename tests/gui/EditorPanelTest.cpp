// The editor as a host sees it: the built plug-in loaded by the test host,
// its editor opened in a host window made on a connection of the test's own
// (as a host's toolkit does), pixels read back from that window, input
// through XTest. Covers the panel's picture (a golden image), the countdown
// seen on the panel, dials set by dragging and the wheel, the refresh after
// the host changes values, automation reported to the host, and the ways
// hosts open, close and destroy windows.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/PopupSupport.h"
#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

constexpr int kW = 360, kH = 125;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned> rgb;  // 0xRRGGBB
    unsigned At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    int Count(int l, int t, int r, int b, const std::function<bool(unsigned)>& match) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += match(At(x, y));
        return n;
    }
    int Differences(const Image& other) const {
        if (width != other.width || height != other.height) return width * height;
        int n = 0;
        for (std::size_t i = 0; i < rgb.size(); ++i) n += rgb[i] != other.rgb[i];
        return n;
    }
    bool operator==(const Image& other) const { return Differences(other) == 0; }
};

bool IsRed(unsigned p) { return p == 0xff0000; }

// Reads a PNG (or any picture ImageMagick reads) as RGB.
bool ReadPicture(const std::string& path, Image& image) {
    const std::string command = "convert '" + path + "' -depth 8 ppm:- 2>/dev/null";
    FILE* in = popen(command.c_str(), "r");
    if (!in) return false;
    int w = 0, h = 0, max = 0;
    const bool header = std::fscanf(in, "P6 %d %d %d", &w, &h, &max) == 3 && std::fgetc(in) != EOF;
    if (header && w > 0 && h > 0 && max == 255) {
        image.width = w;
        image.height = h;
        image.rgb.assign(static_cast<std::size_t>(w) * h, 0);
        for (unsigned& p : image.rgb) {
            unsigned char c[3] = {};
            if (std::fread(c, 1, 3, in) != 3) break;
            p = (unsigned(c[0]) << 16) | (unsigned(c[1]) << 8) | c[2];
        }
    }
    return pclose(in) == 0 && header;
}

bool WritePicture(const std::string& path, const Image& image) {
    const std::string command = "convert ppm:- 'png:" + path + "'";
    FILE* out = popen(command.c_str(), "w");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", image.width, image.height);
    for (unsigned p : image.rgb) {
        const unsigned char c[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
        std::fwrite(c, 1, 3, out);
    }
    return pclose(out) == 0;
}

int CountEntries(const char* dir) {
    int n = 0;
    if (DIR* d = opendir(dir)) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

class EditorPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr) << "no X server: run under tools/with-xvfb.sh";
        library = std::make_unique<PluginLibrary>(PluginPath());
        ASSERT_TRUE(library->Loaded()) << library->Error();
        // The pointer away from every window of the tests: a control under
        // it draws its hover outline, and pictures are compared.
        XTestFakeMotionEvent(d, -1, DisplayWidth(d, DefaultScreen(d)) - 2, DisplayHeight(d, DefaultScreen(d)) - 2,
                             CurrentTime);
        XSync(d, False);
    }
    void TearDown() override {
        for (Effect& e : effects) {
            if (e) e.Dispatch(effEditClose);
            e.Close();
        }
        effects.clear();
        if (d) {
            for (Window w : windows) XDestroyWindow(d, w);
            XCloseDisplay(d);
        }
    }

    // A mapped host window where no window manager moves it.
    Window HostWindow(int x, int y, unsigned width = kW, unsigned height = kH) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = BlackPixel(d, DefaultScreen(d));
        const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(d, w);
        XSync(d, False);
        windows.push_back(w);
        return w;
    }

    Effect& NewEffect(int program = 0) {
        effects.push_back(library->Instantiate(host));
        Effect& e = effects.back();
        EXPECT_TRUE(e);
        e.Dispatch(effOpen);
        e.Dispatch(effSetProgram, 0, program);
        e.Resume();
        return e;
    }

    VstIntPtr Open(Effect& e, Window w, bool hostDisplay = true) {
        return e.Dispatch(effEditOpen, 0, hostDisplay ? reinterpret_cast<VstIntPtr>(d) : 0,
                          reinterpret_cast<void*>(w));
    }

    Image Grab(Window w) {
        XSync(d, False);
        Image image;
        XImage* x = XGetImage(d, w, 0, 0, kW, kH, AllPlanes, ZPixmap);
        if (!x) return image;
        image.width = kW;
        image.height = kH;
        image.rgb.resize(static_cast<std::size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int col = 0; col < kW; ++col)
                image.rgb[static_cast<std::size_t>(y) * kW + col] = XGetPixel(x, col, y) & 0xffffff;
        XDestroyImage(x);
        return image;
    }

    // Waits until the window shows what `done` wants; answers the last image.
    bool WaitImage(Window w, const std::function<bool(const Image&)>& done, int ms = 3000, Image* last = nullptr,
                   int* tookMs = nullptr) {
        const auto start = std::chrono::steady_clock::now();
        Image image;
        for (;;) {
            image = Grab(w);
            const bool ok = done(image);
            const int took = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                    .count());
            if (ok || took > ms) {
                if (last) *last = image;
                if (tookMs) *tookMs = took;
                return ok;
            }
            Sleep(5);
        }
    }

    // The panel settled: two grabs a few idle periods apart agree.
    Image Settled(Window w) {
        Image a = Grab(w), b;
        for (int i = 0; i < 100; ++i) {
            Sleep(80);
            b = Grab(w);
            if (a == b) return b;
            a = b;
        }
        return b;
    }

    // A second instance in the same state, freshly opened: what the panel
    // must show.
    Image Reference(const std::function<void(Effect&)>& prepare, int program = 0) {
        Effect& other = NewEffect(program);
        prepare(other);
        const Window w = HostWindow(500, 400);
        EXPECT_EQ(Open(other, w), 1);
        Image image = Settled(w);
        other.Dispatch(effEditClose);
        return image;
    }

    void Move(Window w, int x, int y) {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
        XSync(d, False);
        Sleep(60);
    }
    void Button(unsigned button, bool down) {
        XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime);
        XSync(d, False);
        Sleep(60);
    }
    void Click(Window w, int x, int y, unsigned button = 1) {
        Move(w, x, y);
        Button(button, true);
        Button(button, false);
    }

    std::vector<HostCall> Edits() {
        std::vector<HostCall> out;
        for (const HostCall& c : host.Calls())
            if (c.opcode == audioMasterAutomate || c.opcode == audioMasterBeginEdit ||
                c.opcode == audioMasterEndEdit)
                out.push_back(c);
        return out;
    }

    Display* d = nullptr;
    std::unique_ptr<PluginLibrary> library;
    Host host;
    std::deque<Effect> effects;  // references stay valid as it grows
    std::vector<Window> windows;
};

// The time dials' area and the Run button, in panel pixels.
constexpr int kHoursL = 30, kHoursT = 76, kSecondsL = 110;

int RedInTimeDials(const Image& i) { return i.Count(kHoursL, kHoursT, kSecondsL + 22, kHoursT + 18, IsRed); }

TEST_F(EditorPanelTest, GoldenImageOfProgramZero) {
    Effect& e = NewEffect(0);
    const Window w = HostWindow(40, 40);
    ASSERT_EQ(Open(e, w), 1);
    const Image actual = Settled(w);
    const std::string golden = std::string(VORNIX_SOURCE_DIR) + "/tests/golden/panel-program0.png";
    const std::string out = std::string(VORNIX_BINARY_DIR) + "/panel-program0";
    Image expected;
    ASSERT_TRUE(ReadPicture(golden, expected)) << "cannot read " << golden
                                               << " (regenerate with tools/update-panel-golden.sh)";
    const int differences = actual.Differences(expected);
    if (differences != 0) {
        Image diff = actual;
        for (std::size_t i = 0; i < diff.rgb.size() && expected.rgb.size() == diff.rgb.size(); ++i)
            diff.rgb[i] = diff.rgb[i] == expected.rgb[i] ? (diff.rgb[i] >> 2) & 0x3f3f3f : 0xff00ff;
        WritePicture(out + "-actual.png", actual);
        WritePicture(out + "-diff.png", diff);
    }
    // Pixel for pixel: the fonts come from the same X font packages.
    EXPECT_EQ(differences, 0) << "see " << out << "-actual.png and " << out << "-diff.png";
}

class EditorDisplayValueTest : public EditorPanelTest, public ::testing::WithParamInterface<bool> {};

// Run clicked on the panel: the dials turn red and count down each second;
// the click reaches the host as an edit of parameter 8, the ticks do not.
TEST_P(EditorDisplayValueTest, RunTurnsTheDialsRedAndCountsDown) {
    Effect& e = NewEffect(0);
    const Window w = HostWindow(40, 40);
    ASSERT_EQ(Open(e, w, GetParam()), 1);
    const Image stopped = Settled(w);
    EXPECT_EQ(RedInTimeDials(stopped), 0);
    host.ClearCalls();
    Click(w, 180, 90);  // Run
    ASSERT_TRUE(host.WaitUntil([&] { return e.GetParameter(8) > 0.5f; }, 2000));
    Image image;
    EXPECT_TRUE(WaitImage(w, [](const Image& i) { return RedInTimeDials(i) > 20; }, 2000, &image));
    const float before = e.GetParameter(2);
    const Image first = Grab(w);
    Sleep(1300);
    const Image second = Grab(w);
    EXPECT_NE(e.GetParameter(2), before) << "a second went by";
    EXPECT_GT(second.Differences(first), 0) << "the seconds dial shows the new time";
    EXPECT_GT(RedInTimeDials(second), 20);

    const auto edits = Edits();
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(edits[0].index, 8);
    EXPECT_EQ(edits[1].opcode, audioMasterAutomate);
    EXPECT_EQ(edits[1].index, 8);
    EXPECT_EQ(edits[1].opt, 1.0f);
    EXPECT_EQ(edits[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(edits.size(), 3u) << "the countdown's ticks are not edits";

    Click(w, 180, 90);  // Stop
    EXPECT_TRUE(WaitImage(w, [](const Image& i) { return RedInTimeDials(i) == 0; }, 2000));
    EXPECT_EQ(e.GetParameter(8), 0.0f);
}

// 0:00:02 set on the dials: the hours dragged down from 1 to 0, the seconds
// two wheel steps up. Parameters 0 to 2 and 13 to 15 both take the values
// while stopped; only 0 to 2 reach the host, each drag inside one
// begin/end pair, each wheel step in its own.
TEST_P(EditorDisplayValueTest, DragAndWheelSetTheTime) {
    Effect& e = NewEffect(0);  // program 0 starts at 1:00:00
    const Window w = HostWindow(40, 40);
    ASSERT_EQ(Open(e, w, GetParam()), 1);
    Settled(w);
    ASSERT_NEAR(e.GetParameter(0), 1.0f / 99, 1e-6);
    host.ClearCalls();

    Move(w, 41, 85);
    Button(1, true);
    for (int y = 86; y <= 95; ++y) Move(w, 41, y);
    Button(1, false);
    Move(w, 121, 85);
    for (int i = 0; i < 2; ++i) Click(w, 121, 85, 4);
    Move(w, 200, 30);
    ASSERT_TRUE(host.WaitUntil([&] { return e.GetParameter(2) > 0.03f; }, 2000));

    EXPECT_EQ(e.GetParameter(0), 0.0f);
    EXPECT_EQ(e.GetParameter(1), 0.0f);
    EXPECT_NEAR(e.GetParameter(2), 2.0f / 59, 1e-6);
    EXPECT_EQ(e.GetParameter(13), 0.0f);
    EXPECT_NEAR(e.GetParameter(15), 2.0f / 59, 1e-6);

    std::vector<std::pair<int, int>> seen;  // opcode, index
    for (const HostCall& c : Edits()) {
        EXPECT_LT(c.index, 9) << "internal indices never reach the host";
        seen.emplace_back(c.opcode, c.index);
    }
    const std::vector<std::pair<int, int>> expected = {
        {audioMasterBeginEdit, 0}, {audioMasterAutomate, 0}, {audioMasterEndEdit, 0},
        {audioMasterBeginEdit, 2}, {audioMasterAutomate, 2}, {audioMasterEndEdit, 2},
        {audioMasterBeginEdit, 2}, {audioMasterAutomate, 2}, {audioMasterEndEdit, 2},
    };
    EXPECT_EQ(seen, expected);

    // Run: 2, 1, expiry.
    Click(w, 180, 90);
    EXPECT_TRUE(host.WaitUntil([&] { return e.GetParameter(2) < 1.5f / 59; }, 3000));
}

INSTANTIATE_TEST_SUITE_P(HostDisplayAndZero, EditorDisplayValueTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "HostDisplay" : "ValueZero");
                         });

// What the host changes while the editor is open shows on the panel at
// the next idle pass, the same as a freshly opened editor in that state.
TEST_F(EditorPanelTest, HostChangesShowOnThePanel) {
    struct Case {
        const char* what;
        std::function<void(Effect&)> change;
    };
    std::vector<unsigned char> chunk;
    {
        Effect& source = NewEffect(5);
        source.SetParameter(4, 0.5f);
        source.SetParameter(6, 0.7f);
        chunk = source.GetChunk(true);
    }
    const std::vector<Case> cases = {
        {"setParameter: format Note, channel 10", [](Effect& x) {
             x.SetParameter(4, 0.5f);
             x.SetParameter(5, 9.0f / 15);
         }},
        {"setParameter: 0:17:42", [](Effect& x) {
             x.SetParameter(0, 0.0f);
             x.SetParameter(1, 17.0f / 59);
             x.SetParameter(2, 42.0f / 59);
         }},
        {"setProgram 3", [](Effect& x) { x.Dispatch(effSetProgram, 0, 3); }},
        {"program chunk restored", [&](Effect& x) { x.SetChunk(chunk, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image want = Reference(c.change);
        Effect& e = NewEffect(0);
        const Window w = HostWindow(40, 40);
        ASSERT_EQ(Open(e, w), 1);
        const Image before = Settled(w);
        ASSERT_NE(before.Differences(want), 0) << "the change must be visible";
        c.change(e);
        int took = 0;
        EXPECT_TRUE(WaitImage(w, [&](const Image& i) { return i == want; }, 3000, nullptr, &took));
        std::printf("[ refresh  ] %s: on the panel after %d ms\n", c.what, took);
        e.Dispatch(effEditClose);
    }
}

// Closed, the editor leaves nothing in the host window and draws nothing;
// reopened, it shows the values set meanwhile.
TEST_F(EditorPanelTest, ClosedDrawsNothingReopenShowsCurrentValues) {
    auto change = [](Effect& x) {
        x.SetParameter(2, 30.0f / 59);
        x.SetParameter(4, 1.0f);
    };
    const Image want = Reference(change);
    Effect& e = NewEffect(0);
    const Window w = HostWindow(40, 40);
    ASSERT_EQ(Open(e, w), 1);
    Settled(w);
    EXPECT_EQ(e.Dispatch(effEditClose), 1);
    XSync(d, False);
    Window root, parent, *children = nullptr;
    unsigned count = 99;
    ASSERT_TRUE(XQueryTree(d, w, &root, &parent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(count, 0u) << "the panel is parked outside the host's window";
    change(e);
    Sleep(200);
    const Image closed = Grab(w);
    EXPECT_EQ(closed.Count(0, 0, kW, kH, [](unsigned p) { return p != 0; }), 0) << "nothing drawn while closed";
    EXPECT_EQ(e.Dispatch(effEditIdle), 0);  // idle after close

    const Window again = HostWindow(40, 200);
    ASSERT_EQ(Open(e, again), 1);
    EXPECT_TRUE(WaitImage(again, [&](const Image& i) { return i == want; }));
}

// Hosts' odd orders: open twice without a close (the panel moves to the
// second window), close without open, the host's window destroyed before
// effEditClose (the next open shows a working panel again).
TEST_F(EditorPanelTest, OddOpenCloseOrders) {
    const Image want = Reference([](Effect&) {});
    Effect& fresh = NewEffect(0);
    EXPECT_EQ(fresh.Dispatch(effEditClose), 1);  // never opened
    EXPECT_EQ(fresh.Dispatch(effEditIdle), 0);

    Effect& e = NewEffect(0);
    const Window first = HostWindow(40, 40);
    const Window second = HostWindow(40, 200);
    ASSERT_EQ(Open(e, first), 1);
    Settled(first);
    ASSERT_EQ(Open(e, second), 1);
    EXPECT_TRUE(WaitImage(second, [&](const Image& i) { return i == want; }));
    Window root, parent, *children = nullptr;
    unsigned count = 99;
    ASSERT_TRUE(XQueryTree(d, first, &root, &parent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(count, 0u);

    // The host destroys its window with our panel in it, then closes.
    XDestroyWindow(d, second);
    windows.erase(std::find(windows.begin(), windows.end(), second));
    XSync(d, False);
    Sleep(100);
    EXPECT_EQ(e.Dispatch(effEditClose), 1);
    const Window third = HostWindow(40, 360);
    ASSERT_EQ(Open(e, third), 1);
    EXPECT_TRUE(WaitImage(third, [&](const Image& i) { return i == want; })) << "the panel is alive again";
    // And it still takes input.
    Click(third, 180, 90);
    EXPECT_TRUE(host.WaitUntil([&] { return e.GetParameter(8) > 0.5f; }, 2000));
    Click(third, 180, 90);
}

// A click on the logo hides it and shows the version and copyright lines
// under it; a click on the bare title area brings it back. The corner
// square switches the tooltips (blue off, red on).
TEST_F(EditorPanelTest, LogoAndTooltipSwitch) {
    Effect& e = NewEffect(0);
    const Window w = HostWindow(40, 40);
    ASSERT_EQ(Open(e, w), 1);
    Move(w, 200, 118);
    const Image shown = Settled(w);
    Click(w, 135, 27);  // the logo
    Move(w, 200, 118);
    Image hidden;
    EXPECT_TRUE(WaitImage(w, [&](const Image& i) { return i.Differences(shown) > 0; }, 2000, &hidden));
    // "Vornix 1.00" in white at (104, 11), under where the logo was.
    EXPECT_GT(hidden.Count(104, 11, 160, 20, [](unsigned p) { return p == 0xffffff; }), 10);
    EXPECT_EQ(shown.Count(104, 11, 160, 20, [](unsigned p) { return p == 0xffffff; }), 0);
    Click(w, 135, 27);  // the bare title area
    Move(w, 200, 118);
    EXPECT_TRUE(WaitImage(w, [&](const Image& i) { return i == shown; }, 2000)) << "the logo is back";

    EXPECT_EQ(shown.At(5, 5), 0x0000ffu) << "tooltips start off";
    Click(w, 5, 5);
    Move(w, 200, 118);
    EXPECT_TRUE(WaitImage(w, [](const Image& i) { return i.At(5, 5) == 0xff0000; }, 2000)) << "switched on";
    Click(w, 5, 5);
    Move(w, 200, 118);
    EXPECT_TRUE(WaitImage(w, [](const Image& i) { return i.At(5, 5) == 0x0000ff; }, 2000)) << "and off";
}

// The panel's size goes to the host: a host that sizes its window itself
// ("sizeWindow" answered 1) only hears sizeWindow(360, 125); any other
// gets its window resized by the plug-in as well.
TEST_F(EditorPanelTest, SizeWindowOrResize) {
    for (const VstIntPtr answer : {VstIntPtr{1}, VstIntPtr{0}, VstIntPtr{-1}}) {
        SCOPED_TRACE(answer);
        host.Script().canDo["sizeWindow"] = answer;
        host.ClearCalls();
        Effect& e = NewEffect(0);
        const Window w = HostWindow(40, 40, 100, 50);
        ASSERT_EQ(Open(e, w), 1);
        const auto sized = host.CallsOf(audioMasterSizeWindow);
        ASSERT_FALSE(sized.empty());
        EXPECT_EQ(sized.back().index, 360);
        EXPECT_EQ(sized.back().value, 125);
        XWindowAttributes a{};
        XSync(d, False);
        ASSERT_TRUE(XGetWindowAttributes(d, w, &a));
        EXPECT_EQ(a.width, answer == 1 ? 100 : 360);
        EXPECT_EQ(a.height, answer == 1 ? 50 : 125);
        ERect* rect = nullptr;
        e.Dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, 360);
        EXPECT_EQ(rect->bottom - rect->top, 125);
        e.Dispatch(effEditClose);
    }
}

// The host closes the instance with its editor still open: the editor
// closes first and takes its windows with it.
TEST_F(EditorPanelTest, ClosingTheInstanceWithTheEditorOpen) {
    auto topLevel = [&] {
        XSync(d, False);
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
        if (children) XFree(children);
        return static_cast<int>(count);
    };
    const Window w = HostWindow(40, 40);
    const int before = topLevel();
    Effect& e = NewEffect(0);
    ASSERT_EQ(Open(e, w), 1);
    Settled(w);
    Click(w, 180, 90);  // counting, with the panel refreshing every second
    Sleep(300);
    e.Close();
    XSync(d, False);
    Window root, parent, *children = nullptr;
    unsigned count = 99;
    ASSERT_TRUE(XQueryTree(d, w, &root, &parent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(topLevel(), before);
}

// Cycles: one editor opened and closed 1000 times, 50 instances with their
// editors open at once. When the instances are gone no window of ours is
// left on the server, and the descriptors and threads are those of before.
TEST_F(EditorPanelTest, CyclesLeaveNoWindowDescriptorOrThread) {
    // Windows of the plug-in's connections only (other tests' clients may
    // come and go on the same server meanwhile): a client's window ids
    // share the bits above the server's resource mask (0x1fffff on Xvfb).
    constexpr unsigned long kClientBits = ~0x1ffffful;
    std::vector<unsigned long> ours;
    auto learn = [&](Window host) {
        XSync(d, False);
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(d, host, &root, &parent, &children, &count);
        if (count > 0) ours.push_back(children[0] & kClientBits);
        if (children) XFree(children);
    };
    auto topLevel = [&] {
        XSync(d, False);
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
        int n = 0;
        for (unsigned i = 0; i < count; ++i)
            n += std::find(ours.begin(), ours.end(), children[i] & kClientBits) != ours.end();
        if (children) XFree(children);
        return n;
    };
    {
        // One instance first: what the process starts once for good (a
        // sanitizer's own thread) is in the figures before.
        Effect& warm = NewEffect(0);
        const Window w = HostWindow(40, 40);
        ASSERT_EQ(Open(warm, w), 1);
        warm.Dispatch(effEditClose);
        warm.Close();
        effects.clear();
        XDestroyWindow(d, w);
        windows.clear();
        Sleep(200);
    }
    const int fdsBefore = CountEntries("/proc/self/fd");
    const int threadsBefore = CountEntries("/proc/self/task");
    {
        Effect& e = NewEffect(0);
        const Window w = HostWindow(40, 40);
        long rss0 = 0;
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(Open(e, w, i % 2 == 0), 1);
            if (i == 0) learn(w);
            e.Dispatch(effEditClose);
            if (i == 99) rss0 = ResidentKb();
        }
        std::printf("[ cycles   ] 1000 open/close: rss %ld kB after 100, %ld kB after 1000\n", rss0, ResidentKb());
        e.Close();
    }
    {
        std::vector<Window> hostWindows;
        for (int i = 0; i < 50; ++i) {
            Effect& e = NewEffect(i);
            const Window w = HostWindow(20 + (i % 5) * 10, 20 + (i / 5) * 10);
            hostWindows.push_back(w);
            ASSERT_EQ(Open(e, w), 1);
        }
        learn(hostWindows.back());
        EXPECT_GE(topLevel(), 50) << "every instance has its windows (holder, tooltip)";
        Sleep(300);
        for (Effect& e : effects) {
            if (e) e.Dispatch(effEditClose);
            e.Close();
        }
        effects.clear();
    }
    for (Window w : windows) XDestroyWindow(d, w);
    windows.clear();
    // The GUI thread ends after its last pass; give it a moment.
    EXPECT_TRUE(host.WaitUntil([&] { return CountEntries("/proc/self/task") == threadsBefore; }, 3000));
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(topLevel(), 0) << "no window of ours left";
    EXPECT_EQ(CountEntries("/proc/self/fd"), fdsBefore);
    EXPECT_EQ(CountEntries("/proc/self/task"), threadsBefore);
}

// The whole reminder through the built plug-in, the way a user meets it:
// the editor open in a host window, the time and action set by the host's
// parameters, Run clicked on the panel, the popup answered with a click on
// its OK button.
class ReminderEndToEndTest : public EditorPanelTest, public ::testing::WithParamInterface<bool> {
protected:
    static constexpr const char* kPopupTitle = "V o r n i x";
    static constexpr const char* kName = "Tea is ready";

    // 0:00:01, action Message, popup size 1, loop as asked, the program
    // named kName.
    static void Prepare(Effect& x, bool loop) {
        char name[64] = {};
        std::snprintf(name, sizeof name, "%s", kName);
        x.Dispatch(effSetProgramName, 0, 0, name);
        for (int index : {13, 14, 0, 1}) x.SetParameter(index, 0.0f);
        x.SetParameter(15, 1.0f / 59);
        x.SetParameter(2, 1.0f / 59);
        x.SetParameter(4, 0.0f);
        x.SetParameter(10, 0.5f);
        x.SetParameter(3, loop ? 1.0f : 0.0f);
    }

    void ParkPointer() {
        XTestFakeMotionEvent(d, -1, DisplayWidth(d, DefaultScreen(d)) - 2, DisplayHeight(d, DefaultScreen(d)) - 2,
                             CurrentTime);
        XSync(d, False);
        Sleep(60);
    }
};

TEST_P(ReminderEndToEndTest, RunReminderOkThenStopOrCountAgain) {
    const bool loop = GetParam();
    // What the panel must show after OK with loop off: a fresh editor of a
    // stopped instance in the same state.
    const Image stoppedReference = Reference([&](Effect& x) { Prepare(x, loop); });
    Effect& e = NewEffect(0);
    Prepare(e, loop);
    char name[64] = {};
    e.Dispatch(effGetProgramName, 0, 0, name);
    ASSERT_STREQ(name, kName);
    const Window w = HostWindow(40, 40);
    ASSERT_EQ(Open(e, w), 1);
    Settled(w);
    ASSERT_EQ(popuptest::FindMapped(d, kPopupTitle), 0u);

    Click(w, 180, 90);  // Run
    ASSERT_TRUE(host.WaitUntil([&] { return e.GetParameter(8) > 0.5f; }, 2000)) << "Run did not start the count";
    const Window popup = popuptest::WaitMapped(d, kPopupTitle, 5000);
    ASSERT_NE(popup, 0u) << "no popup after the second went by";
    EXPECT_EQ(e.GetParameter(8), 1.0f) << "the count waits while the popup is up";

    // Centred on the monitor (the one screen of the test server).
    const popuptest::Geometry g = popuptest::RootGeometry(d, popup);
    EXPECT_EQ(g.x, (DisplayWidth(d, DefaultScreen(d)) - g.width) / 2);
    EXPECT_EQ(g.y, (DisplayHeight(d, DefaultScreen(d)) - g.height) / 2);
    // The program's name is the message, drawn in white.
    Sleep(150);
    const popuptest::Image shown = popuptest::Grab(d, popup);
    int white = 0;
    for (int y = 40; y < shown.height - 50; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const unsigned char* p = shown.At(x, y);
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    EXPECT_GT(white, 300) << "the program's name is drawn";

    // OK: centred, 40 pixels above the bottom edge.
    Click(popup, g.width / 2, g.height - 30);
    ParkPointer();
    EXPECT_EQ(popuptest::WaitMapped(d, kPopupTitle, 3000, false), 1u) << "OK did not close the popup";
    if (!loop) {
        EXPECT_TRUE(host.WaitUntil([&] { return e.GetParameter(8) == 0.0f; }, 3000)) << "loop off: stopped";
        Image last;
        EXPECT_TRUE(WaitImage(w, [&](const Image& i) { return i == stoppedReference; }, 3000, &last))
            << "the panel differs from a fresh stopped editor in " << last.Differences(stoppedReference)
            << " pixels (Run popped out, the set time, black dials)";
        EXPECT_EQ(RedInTimeDials(last), 0);
        // And nothing comes up again.
        Sleep(1500);
        EXPECT_EQ(popuptest::FindMapped(d, kPopupTitle), 0u);
        EXPECT_EQ(e.GetParameter(8), 0.0f);
    } else {
        EXPECT_EQ(e.GetParameter(8), 1.0f) << "loop on: the count runs again";
        Image last;
        EXPECT_TRUE(WaitImage(w, [](const Image& i) { return RedInTimeDials(i) > 20; }, 2000, &last))
            << "the dials are red again";
        EXPECT_GT(last.Differences(stoppedReference), 0) << "Run is drawn pressed";
        // The popup is raised again by the next expiry; a stop takes it down.
        EXPECT_NE(popuptest::WaitMapped(d, kPopupTitle, 4000), 0u) << "the loop raises the popup again";
        e.SetParameter(8, 0.0f);
        EXPECT_EQ(popuptest::WaitMapped(d, kPopupTitle, 3000, false), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Loop, ReminderEndToEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "LoopOn" : "LoopOff");
                         });

// Hosts that read "_XEventProc" from the plug-in's windows (one 32-bit
// item, as Carla and Ardour do) and call it with every X event they get for
// those windows on a connection of their own, while our own pump runs too.
// A click on Run must reach the panel exactly once. Where no address can be
// published (the property absent on x86_64), the click still works once.
class EventProcHostTest : public EditorPanelTest {};

int& lastXError() {
    static int code = 0;
    return code;
}

int IgnoreXErrors(Display*, XErrorEvent* e) {
    lastXError() = e->error_code;
    return 0;
}

TEST_F(EventProcHostTest, ClickTogglesRunOnceWhileTheHostCallsTheEventProc) {
    Effect& e = NewEffect(0);
    const Window w = HostWindow(40, 40);
    ASSERT_EQ(Open(e, w), 1);
    Settled(w);

    Display* hd = XOpenDisplay(nullptr);  // the host's connection of its own
    ASSERT_NE(hd, nullptr);
    using EventProc = int (*)(XEvent*);
    EventProc proc = nullptr;
    std::vector<Window> watched;
    const Atom property = XInternAtom(hd, "_XEventProc", False);
    std::function<void(Window)> walk = [&](Window parent) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(hd, parent, &root, &up, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(hd, children[i], property, 0, 1, False, AnyPropertyType, &type, &format, &n,
                                   &after, &data) == Success &&
                data && format == 32 && n == 1) {
                // One 32-bit item, widened the way such a host does it.
                const auto item = static_cast<std::uint32_t>(*reinterpret_cast<unsigned long*>(data));
                EXPECT_EQ(static_cast<unsigned long>(item), *reinterpret_cast<unsigned long*>(data))
                    << "the address fits 32 bits";
                if (!proc) proc = reinterpret_cast<EventProc>(static_cast<std::uintptr_t>(item));
                watched.push_back(children[i]);
            }
            if (data) XFree(data);
            walk(children[i]);
        }
        if (children) XFree(children);
    };
    walk(w);
#if defined(__i386__)
    ASSERT_NE(proc, nullptr) << "the i386 build always publishes _XEventProc";
#endif
    if (!proc) std::printf("[ note     ] no _XEventProc on this build: the click alone is checked\n");

    // ButtonPress may be selected by one client only: where our panel holds
    // it the host's request fails (BadAccess) and it takes what it can.
    XErrorHandler old = XSetErrorHandler(&IgnoreXErrors);
    int pressGranted = 0;
    for (Window x : watched) {
        lastXError() = 0;
        XSelectInput(hd, x, ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask);
        XSync(hd, False);
        if (lastXError() == 0) {
            ++pressGranted;
        } else {
            XSelectInput(hd, x, ButtonReleaseMask | ExposureMask | StructureNotifyMask | PointerMotionMask);
            XSync(hd, False);
        }
    }
    XSetErrorHandler(old);
    std::atomic<bool> stop{false};
    std::atomic<int> called{0};
    std::thread hostLoop([&] {
        while (!stop.load()) {
            while (XPending(hd) > 0) {
                XEvent event;
                XNextEvent(hd, &event);
                if (proc && std::find(watched.begin(), watched.end(), event.xany.window) != watched.end()) {
                    proc(&event);
                    ++called;
                }
            }
            Sleep(2);
        }
    });
    std::printf("[ host     ] %zu windows with _XEventProc, ButtonPress granted on %d\n", watched.size(),
                pressGranted);

    host.ClearCalls();
    Click(w, 180, 90);  // Run
    EXPECT_TRUE(host.WaitUntil([&] { return e.GetParameter(8) > 0.5f; }, 2000));
    Sleep(500);  // a second delivery would have toggled it back by now
    EXPECT_EQ(e.GetParameter(8), 1.0f) << "one click, one toggle";
    int automated = 0;
    for (const HostCall& c : Edits()) automated += c.opcode == audioMasterAutomate && c.index == 8;
    EXPECT_EQ(automated, 1) << "the click reached the panel once";
    Click(w, 180, 90);  // Stop
    EXPECT_TRUE(host.WaitUntil([&] { return e.GetParameter(8) == 0.0f; }, 2000));
    Sleep(300);
    EXPECT_EQ(e.GetParameter(8), 0.0f);

    stop = true;
    hostLoop.join();
    if (proc) {
        EXPECT_GT(called.load(), 0) << "the host's connection saw events of the panel's windows";
    }
    std::printf("[ host     ] the host called _XEventProc %d times\n", called.load());
    e.Dispatch(effEditClose);
    XCloseDisplay(hd);
}

}  // namespace

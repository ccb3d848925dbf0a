// The popup reminder and the message box of the built plug-in, as a user
// sees them: the plug-in is loaded with the test host (dlopen, entry point,
// effect record), its editor is never opened, and everything is checked on
// a private X server from a connection of our own: the window mapped, its
// title, hints, place and pixels, real clicks (XTest) on its OK button, and
// what the countdown does afterwards.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "gui/GuiSupport.h"
#include "gui/PopupSupport.h"
#include "host/TestHost.h"

using namespace vornix::testhost;
using namespace popuptest;

namespace {

constexpr const char* kTitle = "V o r n i x";
constexpr const char* kGuests = "Guests about to arrive !";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

std::string FontPath() {
    std::string path;
    for (const char* dir : {"misc", "75dpi", "100dpi"}) {
        const std::string full = std::string("/usr/share/fonts/X11/") + dir;
        if (access(full.c_str(), R_OK) == 0) path += (path.empty() ? "" : ",") + full;
    }
    return path;
}

std::vector<std::string> ServerArgs(int width, int height) {
    std::vector<std::string> args = {"-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24"};
    const std::string fonts = FontPath();
    if (!fonts.empty()) {
        args.push_back("-fp");
        args.push_back(fonts);
    }
    return args;
}

// Raw program record (the chunk layout).
struct Record {
    char name[48];
    std::int32_t hours, minutes, seconds, startHours, startMinutes, startSeconds;
    std::int32_t format, channel, number, value, popupSize;
    std::int32_t reserved[4];
    std::uint8_t loop, alignment[3];
};
static_assert(sizeof(Record) == 112, "one program record");

// A private server, the plug-in's DISPLAY pointing at it, one instance, and
// a connection of our own to watch with.
class PopupTest : public ::testing::Test {
protected:
    explicit PopupTest(int width = kScreenWidth, int height = kScreenHeight) : server(ServerArgs(width, height)) {}

    void SetUp() override {
        ASSERT_TRUE(server.ready) << "no private Xvfb";
        const char* old = std::getenv("DISPLAY");
        if (old) savedDisplay = old;
        hadDisplay = old != nullptr;
        setenv("DISPLAY", server.name.c_str(), 1);
        d = XOpenDisplay(server.name.c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(library.Loaded()) << library.Error();
        effect = library.Instantiate(host);
        ASSERT_TRUE(effect);
    }

    void TearDown() override {
        effect.Close();
        if (d) XCloseDisplay(d);
        if (hadDisplay)
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    // Program 7 as a popup reminder of 0:00:01.
    void Configure(const char* message, int size, bool loop) {
        effect.Dispatch(effSetProgram, 0, 7);
        char name[64] = {};
        std::snprintf(name, sizeof name, "%s", message);
        effect.Dispatch(effSetProgramName, 0, 0, name);
        for (int index : {13, 14, 0, 1}) effect.SetParameter(index, 0.0f);
        effect.SetParameter(15, 1.0f / 59.0f);
        effect.SetParameter(2, 1.0f / 59.0f);
        effect.SetParameter(4, 0.0f);
        effect.SetParameter(3, loop ? 1.0f : 0.0f);
        effect.SetParameter(10, size / 2.0f);
    }

    Window Raise(const char* message, int size, bool loop) {
        Configure(message, size, loop);
        effect.SetParameter(8, 1.0f);
        return WaitMapped(d, kTitle, 5000);
    }

    void Click(Window w, int x, int y) {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    }

    // The OK button: centred, 40 pixels above the bottom edge.
    void ClickOk(Window w) {
        const Geometry g = RootGeometry(d, w);
        Click(w, g.width / 2, g.height - 40 + 10);
    }

    bool Running() { return effect.GetParameter(8) > 0.5f; }

    guitest::PrivateServer server;
    std::string savedDisplay;
    bool hadDisplay = false;
    Display* d = nullptr;
    PluginLibrary library{PluginPath()};
    Host host;
    Effect effect;
};

// Pixels of the message's colour (white) in the message area.
int WhitePixels(const Image& image, int top, int bottom) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(image.height, bottom); ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            n += p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    return n;
}

}  // namespace

// Set time 0:00:01 by parameters, start with parameter 8: the popup comes up
// without the editor ever being opened, titled, marked as an above-all
// dialog that wants attention and does not take the focus, centred on the
// monitor, with the message drawn. OK closes it; with loop off the countdown
// then stops (parameter 8 reads 0) and the set time is back.
TEST_F(PopupTest, AppearsWithoutEditorAndOkStopsWithoutLoop) {
    const Window w = Raise(kGuests, 1, false);
    ASSERT_NE(w, 0u) << "no popup mapped";
    EXPECT_EQ(host.Count(audioMasterSizeWindow), 0u) << "the editor was not opened";
    EXPECT_EQ(WindowTitle(d, w), kTitle);
    EXPECT_TRUE(HasAtom(d, Property(d, w, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(HasAtom(d, Property(d, w, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"));
    XWMHints* hints = XGetWMHints(d, w);
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->flags & XUrgencyHint);
    EXPECT_TRUE(hints->flags & InputHint);
    EXPECT_FALSE(hints->input);
    XFree(hints);

    const Geometry g = RootGeometry(d, w);
    EXPECT_EQ(g.x, (kScreenWidth - g.width) / 2);
    EXPECT_EQ(g.y, (kScreenHeight - g.height) / 2);
    // One line of the 25-pixel bold font: the window is the line plus 128
    // high, and wider than the title.
    EXPECT_GT(g.height, 128 + 20);
    EXPECT_LT(g.height, 128 + 60);
    EXPECT_GT(g.width, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Image image = Grab(d, w);
    EXPECT_GT(WhitePixels(image, 40, g.height - 50), 500) << "the message is drawn in white";
    EXPECT_TRUE(Running()) << "the countdown waits while the popup is up";

    ClickOk(w);
    EXPECT_EQ(WaitMapped(d, kTitle, 3000, false), 1u) << "OK did not close the popup";
    EXPECT_TRUE(host.WaitUntil([&] { return !Running(); }, 3000)) << "loop off: the countdown stops";
    EXPECT_FLOAT_EQ(effect.GetParameter(2), 1.0f / 59.0f) << "the set time is back";
    // Nothing comes up again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(FindMapped(d, kTitle), 0u);
}

// With loop on, OK restarts the count: the popup comes back a second later,
// and a stop takes it down.
TEST_F(PopupTest, OkWithLoopRestartsAndStopCloses) {
    const Window w = Raise("Stretch your legs", 0, true);
    ASSERT_NE(w, 0u);
    ClickOk(w);
    ASSERT_EQ(WaitMapped(d, kTitle, 3000, false), 1u);
    EXPECT_TRUE(Running());
    const Window again = WaitMapped(d, kTitle, 4000);
    ASSERT_NE(again, 0u) << "the loop did not raise the popup again";
    EXPECT_TRUE(Running());
    effect.SetParameter(8, 0.0f);
    EXPECT_EQ(WaitMapped(d, kTitle, 3000, false), 1u) << "a stop closes the popup";
    EXPECT_FALSE(Running());
}

// The window manager's close request closes the popup like OK.
TEST_F(PopupTest, WindowManagerCloseRequestClosesIt) {
    const Window w = Raise(kGuests, 0, false);
    ASSERT_NE(w, 0u);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    EXPECT_EQ(WaitMapped(d, kTitle, 3000, false), 1u);
    EXPECT_TRUE(host.WaitUntil([&] { return !Running(); }, 3000));
}

// The popup of size 1 against the committed image. Regenerate it with
//   tools/with-xvfb.sh build/x86_64/vornix-popup snapshot tests/gui/golden/popup-size1.png
// Tolerance: the size must match exactly; at most 0.5 % of the pixels may
// differ (a font server's rounding), none of them in the window's frame.
// On failure the actual image and a diff (differing pixels red) are written
// to the build directory.
TEST_F(PopupTest, GoldenImageOfSizeOne) {
    const Window w = Raise(kGuests, 1, false);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Image actual = Grab(d, w);
    Image golden;
    const std::string path = std::string(VORNIX_SOURCE_DIR) + "/tests/gui/golden/popup-size1.png";
    ASSERT_TRUE(ReadPng(path, golden)) << "cannot read " << path << " (ImageMagick's convert)";
    ASSERT_EQ(actual.width, golden.width);
    ASSERT_EQ(actual.height, golden.height);
    Image diff = actual;
    int differing = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const bool same = std::memcmp(actual.At(x, y), golden.At(x, y), 3) == 0;
            unsigned char* o = diff.At(x, y);
            if (same) {
                o[0] = o[1] = o[2] = static_cast<unsigned char>((o[0] + o[1] + o[2]) / 6);
            } else {
                ++differing;
                o[0] = 255;
                o[1] = o[2] = 0;
            }
        }
    const int allowed = actual.width * actual.height / 200;
    if (differing > allowed) {
        const std::string out = std::string(VORNIX_BINARY_DIR) + "/popup-size1";
        WritePng(out + "-actual.png", actual);
        WritePng(out + "-diff.png", diff);
        ADD_FAILURE() << differing << " pixels differ (at most " << allowed << "); wrote " << out
                      << "-actual.png and -diff.png";
    }
}

// Names that stress the layout: each still gives a popup that fits on the
// monitor and draws. The small screen makes 47 wide letters too wide even in
// the smallest font, so the text is cut from its end.
struct OddName {
    const char* label;
    std::string name;
    int size;
};

// Test names show the label, not the bytes.
void PrintTo(const OddName& name, std::ostream* out) { *out << name.label; }

class PopupBadInputTest : public PopupTest, public ::testing::WithParamInterface<OddName> {
protected:
    PopupBadInputTest() : PopupTest(320, 240) {}
};

TEST_P(PopupBadInputTest, FitsAndDraws) {
    const OddName& c = GetParam();
    const Window w = Raise(c.name.c_str(), c.size, false);
    ASSERT_NE(w, 0u) << c.label;
    const Geometry g = RootGeometry(d, w);
    EXPECT_LE(g.width, 320) << c.label;
    EXPECT_LE(g.height, 240) << c.label;
    EXPECT_GE(g.x, 0) << c.label;
    EXPECT_GE(g.y, 0) << c.label;
    const Image image = Grab(d, w);
    EXPECT_EQ(image.width, g.width);
    ClickOk(w);
    EXPECT_EQ(WaitMapped(d, kTitle, 3000, false), 1u) << c.label << ": OK is on the screen and works";
}

INSTANTIATE_TEST_SUITE_P(Names, PopupBadInputTest,
                         ::testing::Values(OddName{"wide47", std::string(47, 'W'), 2}, OddName{"empty", "", 1},
                                           OddName{"nonAscii", std::string(47, '\xE9'), 2},
                                           OddName{"highBytes", std::string("\x80\x9f\xff\x01\x7f abc"), 1}),
                         [](const ::testing::TestParamInfo<OddName>& info) { return std::string(info.param.label); });

// A chunk whose popup size is far out of range: the largest font is used.
TEST_F(PopupTest, ChunkWithPopupSizeOutOfRangeShowsTheLargeFont) {
    Record record{};
    std::snprintf(record.name, sizeof record.name, "%s", "Big");
    record.seconds = record.startSeconds = 1;
    record.popupSize = 1 << 30;
    effect.Dispatch(effSetProgram, 0, 3);
    std::vector<unsigned char> bytes(reinterpret_cast<unsigned char*>(&record),
                                     reinterpret_cast<unsigned char*>(&record) + sizeof record);
    ASSERT_EQ(effect.SetChunk(bytes, true), 1);
    effect.SetParameter(8, 1.0f);
    const Window w = WaitMapped(d, kTitle, 5000);
    ASSERT_NE(w, 0u);
    // "Big" in the 50-pixel font: well over 40 pixels of text line.
    EXPECT_GT(RootGeometry(d, w).height, 128 + 40);
}

// The instance closed while its popup is up, and the library unloaded: the
// window goes, nothing is left running, nothing crashes.
TEST_F(PopupTest, CloseAndUnloadWhileShown) {
    ASSERT_NE(Raise(kGuests, 1, true), 0u);
    effect.Close();
    EXPECT_EQ(WaitMapped(d, kTitle, 3000, false), 1u) << "the popup went with its instance";
    library.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(FindMapped(d, kTitle), 0u);
}

// The library unloaded by a host while an instance shows its popup (the
// library stays mapped), then the instance closed.
TEST_F(PopupTest, UnloadThenCloseWhileShown) {
    ASSERT_NE(Raise(kGuests, 1, false), 0u);
    library.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NE(FindMapped(d, kTitle), 0u) << "the popup stays while its instance lives";
    effect.Close();
    EXPECT_EQ(WaitMapped(d, kTitle, 3000, false), 1u);
}

// The message box of the chunk reader (a program chunk from a newer
// version) comes up with no editor and closes with its button.
TEST_F(PopupTest, MessageBoxWithoutEditorClosesWithItsButton) {
    std::vector<unsigned char> longer(200, 0);
    std::memcpy(longer.data(), "Longer", 7);
    ASSERT_EQ(effect.SetChunk(longer, true), 1);
    const Window w = WaitMapped(d, "Vornix", 5000);
    ASSERT_NE(w, 0u) << "no message box";
    const Geometry g = RootGeometry(d, w);
    EXPECT_EQ(g.x, (kScreenWidth - g.width) / 2);
    EXPECT_EQ(g.y, (kScreenHeight - g.height) / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(WhitePixels(Grab(d, w), 40, g.height - 50), 100);
    ClickOk(w);
    EXPECT_EQ(WaitMapped(d, "Vornix", 3000, false), 1u) << "its OK did not close the box";
}

// Under a real window manager: the popup comes up above a full-screen
// window of another client, and the focus stays with that window.
TEST_F(PopupTest, AboveFullScreenWindowUnderOpenbox) {
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    // Only async-signal-safe calls between fork and exec: the test process
    // has threads (one may hold the allocator's lock at the fork).
    const std::string displayVariable = "DISPLAY=" + server.name;
    char* const wmArgv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    char* const wmEnv[] = {const_cast<char*>(displayVariable.c_str()), const_cast<char*>("HOME=/tmp"), nullptr};
    const pid_t wm = fork();
    if (wm == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execve("/usr/bin/openbox", wmArgv, wmEnv);
        _exit(127);
    }
    ASSERT_GT(wm, 0);
    struct Reap {
        pid_t pid;
        ~Reap() {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    } reap{wm};
    // The window manager is up when it has announced itself.
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK").empty() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(Property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK").empty()) << "openbox did not start";

    // The other client's full-screen window, focused.
    Display* other = XOpenDisplay(server.name.c_str());
    ASSERT_NE(other, nullptr);
    struct CloseOther {
        Display* display;
        ~CloseOther() { XCloseDisplay(display); }
    } closeOther{other};
    const Window full = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 400, 300, 0, 0, 0x336699);
    XStoreName(other, full, "host");
    Atom fullscreen = XInternAtom(other, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(other, full, XInternAtom(other, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fullscreen), 1);
    XMapWindow(other, full);
    XSync(other, False);
    // openbox announces itself before its start-up is over, and a map
    // request that arrives meanwhile may be left unanswered: the client asks
    // again (unmap and map) until it is managed.
    for (int i = 0; i < 3000 && !Viewable(d, full); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (i % 100 == 99 && !Viewable(d, full)) {
            XUnmapWindow(other, full);
            XMapWindow(other, full);
            XSync(other, False);
        }
    }
    ASSERT_TRUE(Viewable(d, full)) << "openbox did not manage another client's window";
    for (int i = 0; i < 100 && RootGeometry(d, full).width != kScreenWidth; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(RootGeometry(d, full).width, kScreenWidth) << "not full screen";
    XSetInputFocus(other, full, RevertToParent, CurrentTime);
    XSync(other, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    ASSERT_EQ(focus, full);

    const Window w = Raise(kGuests, 1, false);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Stacking: the popup's top-level comes after (above) the frame that
    // holds the full-screen window.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count));
    auto topLevelOf = [&](Window x) {
        for (;;) {
            Window r = 0, p = 0, *c = nullptr;
            unsigned n = 0;
            if (!XQueryTree(d, x, &r, &p, &c, &n)) return x;
            if (c) XFree(c);
            if (p == r) return x;
            x = p;
        }
    };
    const Window popupTop = topLevelOf(w), fullTop = topLevelOf(full);
    int popupAt = -1, fullAt = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == popupTop) popupAt = static_cast<int>(i);
        if (children[i] == fullTop) fullAt = static_cast<int>(i);
    }
    if (children) XFree(children);
    EXPECT_GE(fullAt, 0);
    EXPECT_GT(popupAt, fullAt) << "the popup is not above the full-screen window";
    EXPECT_TRUE(HasAtom(d, Property(d, w, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(HasAtom(d, Property(d, w, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    XGetInputFocus(d, &focus, &revert);
    EXPECT_EQ(focus, full) << "the popup took the focus";
    // And a click on OK leaves the focus where it was.
    ClickOk(w);
    EXPECT_EQ(WaitMapped(d, kTitle, 3000, false), 1u);
    XGetInputFocus(d, &focus, &revert);
    EXPECT_EQ(focus, full);
    XDestroyWindow(other, full);
}

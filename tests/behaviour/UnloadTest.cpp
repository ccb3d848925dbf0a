// What a host that loads and unloads the plug-in many times is left with:
// no growing memory, and no dangling code in its X error handler chain.
// Each case runs in a child process, so that a crash fails the test.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

// Bytes the allocator has handed out and not taken back. Through mallinfo
// looked up at run time: valgrind replaces it with its own count (its
// successor mallinfo2 it does not), and the declaration is deprecated.
long HeapInUse() {
    struct Info {
        int arena, ordblks, smblks, hblks, hblkhd, usmblks, fsmblks, uordblks, fordblks, keepcost;
    };
    using Query = Info (*)();
    static const Query query = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "mallinfo"));
    if (!query) return -1;
    const Info info = query();
    return static_cast<long>(info.uordblks) + static_cast<long>(info.hblkhd);
}

void LoadUseAndUnload() {
    PluginLibrary library(PluginPath());
    Host host;
    Effect effect = library.Instantiate(host);
    effect.Resume();
    effect.SetParameter(2, 0.5f);
    effect.Close();
    library.Close();
}

}  // namespace

// A thousand scans of the plug-in do not grow the host: what the library
// allocates for itself (its C++ runtime's emergency pool among it) is
// allocated once per process, not once per load. Measured from cycle 100 on,
// after every cache of the host side has settled.
TEST(UnloadTest, ThousandLoadUnloadCyclesKeepMemoryFlat) {
    const ChildResult result = RunInChild(
        [] {
            if (HeapInUse() < 0) return 10;
            for (int cycle = 0; cycle < 100; ++cycle) LoadUseAndUnload();
            const long settled = HeapInUse();
            for (int cycle = 100; cycle < 1000; ++cycle) LoadUseAndUnload();
            const long growth = HeapInUse() - settled;
            std::fprintf(stderr, "heap growth over cycles 100..1000: %ld bytes\n", growth);
            // Before the mend each cycle lost 72 KB (18 KB on i386): 64 MB.
            return growth < 256 * 1024 ? 0 : 11;
        },
        {}, 600);
    EXPECT_EQ(result.status, 0) << result.errors;
}

namespace {

bool hostSawItsError = false;

// The host's own handler, installed before the plug-in is loaded (what a
// toolkit does at start-up).
int HostHandler(Display*, XErrorEvent*) {
    hostSawItsError = true;
    return 0;
}

// A handler a host installs later and that hands every error on to the
// one it replaced, which by then is the plug-in's.
XErrorHandler replaced = nullptr;
int ChainingHostHandler(Display* display, XErrorEvent* error) { return replaced ? replaced(display, error) : 0; }

// Draws into a pixmap that no longer exists.
void ProvokeError(Display* d) {
    Pixmap gone = XCreatePixmap(d, DefaultRootWindow(d), 4, 4, static_cast<unsigned>(DefaultDepth(d, 0)));
    GC gc = XCreateGC(d, gone, 0, nullptr);
    XFreePixmap(d, gone);
    XDrawPoint(d, gone, gc, 1, 1);
    XSync(d, False);
    XFreeGC(d, gc);
    XSync(d, False);
}

}  // namespace

// The plug-in's X error handler is installed when its editor first opens.
// A host handler installed after it may keep calling it after the plug-in
// was closed and unloaded: the call must land in code that is still there
// and reach the host's own handler.
TEST(UnloadTest, HostHandlerChainedToOursSurvivesTheUnload) {
    const ChildResult result = RunInChild(
        [] {
            Display* hostDisplay = XOpenDisplay(nullptr);
            if (!hostDisplay) return 10;
            XSetErrorHandler(&HostHandler);
            {
                PluginLibrary library(PluginPath());
                if (!library.Loaded()) return 11;
                Host host;
                Effect effect = library.Instantiate(host);
                if (!effect) return 12;
                if (effect.Dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(hostDisplay),
                                    reinterpret_cast<void*>(DefaultRootWindow(hostDisplay))) != 1)
                    return 13;
                replaced = XSetErrorHandler(&ChainingHostHandler);
                if (replaced == &HostHandler) return 14;  // the plug-in installed none
                effect.Dispatch(effEditClose);
                effect.Close();
                library.Close();
            }
            ProvokeError(hostDisplay);
            if (!hostSawItsError) return 15;
            XCloseDisplay(hostDisplay);
            return 0;
        },
        {}, 60);
    EXPECT_EQ(result.status, 0) << "(139 = the chained call crashed)\n" << result.errors;
}

// The popup reminder of a built plug-in, seen from outside as a user sees
// it, on the X server in DISPLAY (tools/with-xvfb.sh starts one):
//
//   vornix-popup latency [RUNS]            the delay from expiry to the popup
//                                          mapped, RUNS times (default 20):
//                                          every run, then median and max
//   vornix-popup snapshot OUT.png [SIZE] [MESSAGE]
//                                          the popup (default: size 1,
//                                          "Guests about to arrive !") as a PNG;
//                                          writes tests/gui/golden/popup-size1.png
//                                          again when given that path
//
// The plug-in is loaded with the test host (dlopen, entry point, effect
// record) from VORNIX_PLUGIN or the path built next to this tool. The
// editor is never opened. Expiry is the moment the live seconds read 0
// (polled every 100 µs on a thread of its own); mapped is the MapNotify
// of the popup's window, seen on a connection of our own.

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gui/PopupSupport.h"
#include "host/TestHost.h"

using namespace vornix::testhost;
using namespace popuptest;

namespace {

constexpr const char* kTitle = "V o r n i x";

void Configure(Effect& effect, const char* message, int size, bool loop) {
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

// Waits for the MapNotify of a window titled kTitle; answers when it came.
bool WaitMapNotify(Display* d, Clock::time_point* at, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify) continue;
            const Clock::time_point now = Clock::now();
            if (WindowTitle(d, e.xmap.window) == kTitle) {
                *at = now;
                return true;
            }
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return false;
}

int Latency(int runs) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vornix-popup: no X display\n");
        return 1;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    PluginLibrary library(PluginPath());
    if (!library.Loaded()) {
        std::fprintf(stderr, "vornix-popup: %s\n", library.Error().c_str());
        return 1;
    }
    Host host;
    Effect effect = library.Instantiate(host);
    if (!effect) return 1;
    Configure(effect, "Guests about to arrive !", 1, false);
    std::vector<double> delays;
    int repeats = 0;
    for (int run = 0; run < runs; ++run) {
        XSync(d, False);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        std::atomic<bool> stop{false};
        std::atomic<long long> expiry{0};
        effect.SetParameter(8, 1.0f);
        std::thread watcher([&] {
            while (!stop.load()) {
                if (effect.GetParameter(2) < 0.5f / 59.0f) {
                    expiry = Clock::now().time_since_epoch().count();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        Clock::time_point mapped;
        const bool seen = WaitMapNotify(d, &mapped, 5000);
        stop = true;
        watcher.join();
        if (!seen) {
            std::fprintf(stderr, "run %d: no popup (window viewable %d, running %d)\n", run + 1,
                         FindMapped(d, kTitle) != 0, effect.GetParameter(8) > 0.5f);
            return 1;
        }
        if (!expiry.load()) {
            // The watcher was not scheduled between the expiry and the map
            // (a busy machine): the run tells nothing and is made again.
            std::printf("run %2d  expiry not observed, again\n", run + 1);
            effect.SetParameter(8, 0.0f);
            WaitMapped(d, kTitle, 2000, false);
            if (++repeats > runs) return 1;
            --run;
            continue;
        }
        const Clock::time_point expired{Clock::duration(expiry.load())};
        const double ms = std::chrono::duration<double, std::milli>(mapped - expired).count();
        delays.push_back(ms);
        std::printf("run %2d  %7.2f ms\n", run + 1, ms);
        std::fflush(stdout);
        // Stopping closes the popup; the next run starts from the set time.
        effect.SetParameter(8, 0.0f);
        WaitMapped(d, kTitle, 2000, false);
    }
    effect.Close();
    std::sort(delays.begin(), delays.end());
    const double median = delays.size() % 2 ? delays[delays.size() / 2]
                                            : (delays[delays.size() / 2 - 1] + delays[delays.size() / 2]) / 2;
    std::printf("expiry to mapped over %zu runs: median %.2f ms, max %.2f ms\n", delays.size(), median,
                delays.back());
    XCloseDisplay(d);
    return 0;
}

int Snapshot(const char* out, int size, const char* message) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vornix-popup: no X display\n");
        return 1;
    }
    PluginLibrary library(PluginPath());
    if (!library.Loaded()) return 1;
    Host host;
    Effect effect = library.Instantiate(host);
    if (!effect) return 1;
    Configure(effect, message, size, false);
    effect.SetParameter(8, 1.0f);
    const Window w = WaitMapped(d, kTitle, 5000);
    if (!w) {
        std::fprintf(stderr, "vornix-popup: no popup\n");
        return 1;
    }
    // One more moment for the first paint.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Image image = Grab(d, w);
    const bool written = WritePng(out, image);
    std::printf("%s: %d x %d%s\n", out, image.width, image.height, written ? "" : " (not written)");
    effect.SetParameter(8, 0.0f);
    effect.Close();
    XCloseDisplay(d);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && !std::strcmp(argv[1], "latency")) return Latency(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 20);
    if (argc >= 3 && !std::strcmp(argv[1], "snapshot"))
        return Snapshot(argv[2], argc >= 4 ? std::atoi(argv[3]) : 1, argc >= 5 ? argv[4] : "Guests about to arrive !");
    std::fprintf(stderr, "usage: %s latency [RUNS] | snapshot OUT.png [SIZE] [MESSAGE]\n", argv[0]);
    return 2;
}

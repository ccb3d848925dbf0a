// vornix-panel-shot: opens a built plug-in's editor in a top-level test host
// window on the X server, puts the panel into a state and writes a PNG of
// the window (XGetImage, then ImageMagick's convert), or measures the CPU
// the process uses while the editor stays open.
//
//   vornix-panel-shot [options] [path/to/plugin.so]
//
//   --program N          select program N before opening
//   --param N=V          setParameter(N, V) before opening; repeatable
//   --display-value 0|host  effEditOpen's value (default host: our Display*)
//   --run                start the countdown after opening (parameter 8)
//   --tooltip            switch tooltips on (click on the corner square) and
//                        rest the pointer on the Seconds dial
//   --hide-logo          click the logo
//   --wait MS            wait before the picture (default 300)
//   --out FILE.png       write the picture (the window with the tooltip
//                        around it when --tooltip is given)
//   --cpu SECONDS        print the CPU time the process used over SECONDS
//                        with the editor open, as a share of one core
//
// Needs an X server (tools/with-xvfb.sh starts one when DISPLAY is unset).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

constexpr int kX = 60, kY = 60, kWidth = 360, kHeight = 125;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Move(Display* d, int x, int y) {
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    Sleep(150);
}

void Click(Display* d) {
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    Sleep(60);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    Sleep(150);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool WritePng(Display* d, int x, int y, int w, int h, const std::string& path) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    const std::string command = "convert ppm:- png:'" + path + "'";
    FILE* out = popen(command.c_str(), "w");
    if (!out) {
        XDestroyImage(image);
        return false;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", w, h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            const unsigned char rgb[3] = {static_cast<unsigned char>((p >> 16) & 0xff),
                                          static_cast<unsigned char>((p >> 8) & 0xff),
                                          static_cast<unsigned char>(p & 0xff)};
            std::fwrite(rgb, 1, 3, out);
        }
    XDestroyImage(image);
    return pclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = PluginPath(), out;
    int program = -1, waitMs = 300;
    double cpuSeconds = 0;
    bool run = false, tooltip = false, hideLogo = false, hostValue = true;
    std::vector<std::pair<int, float>> params;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--program") {
            program = std::atoi(next());
        } else if (a == "--param") {
            const char* p = next();
            const char* eq = std::strchr(p, '=');
            if (!eq) return 2;
            params.emplace_back(std::atoi(p), std::strtof(eq + 1, nullptr));
        } else if (a == "--display-value") {
            hostValue = std::strcmp(next(), "0") != 0;
        } else if (a == "--run") {
            run = true;
        } else if (a == "--tooltip") {
            tooltip = true;
        } else if (a == "--hide-logo") {
            hideLogo = true;
        } else if (a == "--wait") {
            waitMs = std::atoi(next());
        } else if (a == "--out") {
            out = next();
        } else if (a == "--cpu") {
            cpuSeconds = std::atof(next());
        } else if (!a.empty() && a[0] != '-') {
            path = a;
        } else {
            std::fprintf(stderr, "usage: %s [--program N] [--param N=V] [--display-value 0|host] [--run] [--tooltip] "
                                 "[--hide-logo] [--wait MS] [--out FILE.png] [--cpu SECONDS] [plugin.so]\n",
                         argv[0]);
            return 2;
        }
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vornix-panel-shot: no X display\n");
        return 1;
    }
    PluginLibrary library(path);
    if (!library.Loaded()) {
        std::fprintf(stderr, "vornix-panel-shot: %s\n", library.Error().c_str());
        return 1;
    }
    Host host;
    Effect effect = library.Instantiate(host);
    if (!effect) return 1;
    effect.Dispatch(effOpen);
    if (program >= 0) effect.Dispatch(effSetProgram, 0, program);
    for (auto& p : params) effect.SetParameter(p.first, p.second);
    effect.Resume();

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // stays where it is put, with or without a window manager
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    const Window window = XCreateWindow(d, DefaultRootWindow(d), kX, kY, kWidth, kHeight, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(d, window, "Vornix test host");
    XMapRaised(d, window);
    XSync(d, False);
    if (effect.Dispatch(effEditOpen, 0, hostValue ? reinterpret_cast<VstIntPtr>(d) : 0,
                        reinterpret_cast<void*>(window)) != 1) {
        std::fprintf(stderr, "vornix-panel-shot: the editor did not open\n");
        return 1;
    }
    Sleep(200);
    if (run) effect.SetParameter(8, 1.0f);
    if (hideLogo) {
        Move(d, kX + 135, kY + 27);  // the logo
        Click(d);
        Move(d, kX + 300, kY + 118);
    }
    if (tooltip) {
        Move(d, kX + 5, kY + 5);
        Click(d);
        Move(d, kX + 121, kY + 85);
        Move(d, kX + 122, kY + 86);
    }
    Sleep(waitMs);
    int status = 0;
    if (!out.empty()) {
        // With a tooltip the picture takes in the space around the window.
        const bool wide = tooltip;
        if (!WritePng(d, wide ? kX - 40 : kX, wide ? kY - 50 : kY, wide ? kWidth + 80 : kWidth,
                      wide ? kHeight + 120 : kHeight, out)) {
            std::fprintf(stderr, "vornix-panel-shot: could not write %s\n", out.c_str());
            status = 1;
        } else {
            std::printf("Wrote %s\n", out.c_str());
        }
    }
    if (cpuSeconds > 0) {
        const double start = CpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        Sleep(static_cast<int>(cpuSeconds * 1000));
        const double used = CpuSeconds() - start;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("cpu %.3f s over %.1f s: %.2f%% of one core (%s)\n", used, wall, 100.0 * used / wall,
                    run ? "counting" : "idle");
    }
    effect.Dispatch(effEditClose);
    effect.Suspend();
    effect.Close();
    XDestroyWindow(d, window);
    XCloseDisplay(d);
    return status;
}

#pragma once
// Shared pieces of the GUI tests: our connection, drawables to draw into,
// pixels read back, and private X servers for special set-ups.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/ZStaticData.h"
#include "gui/ZControl.h"
#include "gui/ZXConnection.h"

namespace guitest {

// A control that draws into a given drawable (a window or a pixmap).
class DrawableControl : public drem::gui::ZControl {
public:
    explicit DrawableControl(Drawable d, ZGlobals* g = nullptr) : ZControl(g) { window = d; }
};

inline Display* Connect() {
    Display* d = GuiLoad();
    if (!d) ADD_FAILURE() << "no X server: run the GUI tests under tools/with-xvfb.sh";
    return d;
}

inline Pixmap MakePixmap(int w, int h, unsigned long fill) {
    Display* d = dps;
    const int s = DefaultScreen(d);
    Pixmap p = XCreatePixmap(d, RootWindow(d, s), static_cast<unsigned>(w), static_cast<unsigned>(h),
                             static_cast<unsigned>(DefaultDepth(d, s)));
    GC gc = XCreateGC(d, p, 0, nullptr);
    XSetForeground(d, gc, fill);
    XFillRectangle(d, p, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(d, gc);
    return p;
}

// A mapped override-redirect window (no window manager moves it).
inline Window MakeWindow(int x, int y, int w, int h, unsigned long background) {
    Display* d = dps;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = background;
    a.event_mask = ExposureMask | StructureNotifyMask;
    Window win = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                               CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    XMapRaised(d, win);
    XEvent e;
    do XWindowEvent(d, win, StructureNotifyMask, &e);
    while (e.type != MapNotify);
    XSync(d, False);
    return win;
}

// Pixels of a drawable, masked to the visual's depth.
class Pixels {
public:
    Pixels(Drawable d, int w, int h) : width(w), height(h) {
        XSync(dps, False);
        XImage* image = XGetImage(dps, d, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
        values.resize(static_cast<std::size_t>(w) * h);
        const unsigned long mask = (1ul << DefaultDepth(dps.load(), DefaultScreen(dps.load()))) - 1;
        for (int y = 0; image && y < h; ++y)
            for (int x = 0; x < w; ++x) values[static_cast<std::size_t>(y) * w + x] = XGetPixel(image, x, y) & mask;
        if (image) XDestroyImage(image);
    }
    unsigned long At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
    int Count(unsigned long v) const {
        int n = 0;
        for (unsigned long p : values) n += p == v;
        return n;
    }
    // Rows of '#' where the pixel is `on`, '.' elsewhere.
    std::vector<std::string> Art(unsigned long on, int x0, int y0, int w, int h) const {
        std::vector<std::string> rows;
        for (int y = y0; y < y0 + h; ++y) {
            std::string row;
            for (int x = x0; x < x0 + w; ++x) row += At(x, y) == on ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    int width, height;
    std::vector<unsigned long> values;
};

// A private Xvfb with its own arguments, stopped when the object goes.
class PrivateServer {
public:
    explicit PrivateServer(const std::vector<std::string>& args) {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        for (int n = 150; n < 250; ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            struct stat st;
            if (stat(lock.c_str(), &st) == 0 || stat(sock.c_str(), &st) == 0) continue;
            name = ":" + std::to_string(n);
            break;
        }
        if (name.empty()) return;
        // -noreset: the probe connection closing must not restart the server
        // while the test connects.
        std::vector<std::string> all = {"Xvfb", name, "-nolisten", "tcp", "-noreset"};
        all.insert(all.end(), args.begin(), args.end());
        pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
            execv("/usr/bin/Xvfb", argv.data());
            _exit(127);
        }
        // Wait until it answers (or has died).
        for (int i = 0; i < 200 && pid > 0; ++i) {
            if (Display* probe = XOpenDisplay(name.c_str())) {
                XCloseDisplay(probe);
                ready = true;
                return;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            usleep(50000);
        }
    }
    ~PrivateServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    static bool Available() { return access("/usr/bin/Xvfb", X_OK) == 0; }

    std::string name;
    pid_t pid = -1;
    bool ready = false;
};

// Moves our connection to another server for the rest of the test.
inline Display* SwitchTo(const std::string& name) {
    GuiUnload();
    Display* d = drem::gui::ZXConnection::Open(name.c_str());
    statdata.AddColours();
    return d;
}

}  // namespace guitest

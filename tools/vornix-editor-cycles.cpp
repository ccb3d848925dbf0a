// vornix-editor-cycles: opens and closes a built plug-in's editor over and
// over in a host window (as a host does), then opens the editors of many
// instances at once, and prints every `interval` cycles the top-level
// windows on the server (XQueryTree), the process's descriptors, threads
// and resident memory. The last line is taken after every instance is gone.
//
//   vornix-editor-cycles [cycles] [interval] [instances] [pause_ms] [path/to/plugin.so]
//
// pause_ms (default 0) waits between a close and the next open, as a person
// using a host does; with 0 the host thread takes the toolkit lock again at
// once.

#include <X11/Xlib.h>
#include <dirent.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/TestHost.h"

using namespace vornix::testhost;

namespace {

int Entries(const char* dir) {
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

int TopLevel(Display* d) {
    XSync(d, False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
    if (children) XFree(children);
    return static_cast<int>(count);
}

void Report(Display* d, const char* what, long n) {
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%10s %7ld %8d %6d %8d %8ld %8zu\n", what, n, TopLevel(d), Entries("/proc/self/fd"),
                Entries("/proc/self/task"), ResidentKb(), heap.uordblks / 1024);
    std::fflush(stdout);
}

Window HostWindow(Display* d, int x, int y) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, 360, 125, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect, &a);
    XMapRaised(d, w);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    const long cycles = argc > 1 ? std::atol(argv[1]) : 1000;
    const long interval = argc > 2 ? std::atol(argv[2]) : 100;
    const int instances = argc > 3 ? std::atoi(argv[3]) : 50;
    const int pauseMs = argc > 4 ? std::atoi(argv[4]) : 0;
    const std::string path = argc > 5 ? argv[5] : PluginPath();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vornix-editor-cycles: no X display\n");
        return 1;
    }
    PluginLibrary library(path);
    if (!library.Loaded()) {
        std::fprintf(stderr, "vornix-editor-cycles: %s\n", library.Error().c_str());
        return 1;
    }
    Host host;
    std::printf("%10s %7s %8s %6s %8s %8s %8s\n", "phase", "n", "windows", "fds", "threads", "rss_kb", "heap_kb");
    Report(d, "start", 0);
    {
        Effect e = library.Instantiate(host);
        e.Dispatch(effOpen);
        e.Resume();
        const Window w = HostWindow(d, 40, 40);
        for (long i = 1; i <= cycles; ++i) {
            e.Dispatch(effEditOpen, 0, i % 2 ? reinterpret_cast<VstIntPtr>(d) : 0, reinterpret_cast<void*>(w));
            e.Dispatch(effEditClose);
            if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            if (i % interval == 0) Report(d, "open/close", i);
        }
        e.Close();
        XDestroyWindow(d, w);
    }
    Report(d, "closed", cycles);
    {
        std::deque<Effect> effects;
        std::vector<Window> windows;
        for (int i = 0; i < instances; ++i) {
            effects.push_back(library.Instantiate(host));
            effects.back().Dispatch(effOpen);
            effects.back().Resume();
            windows.push_back(HostWindow(d, 20 + (i % 8) * 10, 20 + (i / 8) * 10));
            effects.back().Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(windows.back()));
        }
        Report(d, "all open", instances);
        for (Effect& e : effects) {
            e.Dispatch(effEditClose);
            e.Close();
        }
        for (Window w : windows) XDestroyWindow(d, w);
    }
    Report(d, "all gone", instances);
    XCloseDisplay(d);
    return 0;
}

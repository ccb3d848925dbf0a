// vornix-cycles: creates, shows and destroys a window with ten children many
// times over and prints what is left at intervals: our windows on the server
// (XQueryTree of the root), open file descriptors, threads and resident
// memory. Figures, not verdicts: the caller reads whether they stay flat.
//
//   vornix-cycles [cycles] [interval]      (default 1000 and 100)

#include <X11/Xlib.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/ZGlobals.h"
#include "editor/ZStaticData.h"
#include "gui/ZControl.h"
#include "gui/ZEventPump.h"
#include "gui/ZToolkitHold.h"
#include "gui/ZWindow.h"
#include "threading/ZGuiThread.h"

namespace {

int CountEntries(const char* path) {
    int n = 0;
    if (DIR* dir = opendir(path)) {
        while (const dirent* entry = readdir(dir)) n += entry->d_name[0] != '.';
        closedir(dir);
    }
    return n;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Windows of the whole tree below the root that belong to our connection
// (their ids carry our connection's resource base).
int OurWindows(Display* display, Window window, unsigned long base, unsigned long mask) {
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, window, &root, &parent, &kids, &n)) return 0;
    int count = 0;
    for (unsigned i = 0; i < n; ++i) {
        if ((kids[i] & ~mask) == base) ++count;
        count += OurWindows(display, kids[i], base, mask);
    }
    if (kids) XFree(kids);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int interval = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 100;
    Display* ours = GuiLoad();
    if (!ours) {
        std::fprintf(stderr, "vornix-cycles: no X server (set DISPLAY)\n");
        return 1;
    }
    Display* observer = XOpenDisplay(nullptr);
    if (!observer) return 1;
    // Resource ids of one client share the bits above its id mask.
    const unsigned long mask = 0x1FFFFF;
    ZGlobals globals;
    const Window probe = XCreateSimpleWindow(ours, DefaultRootWindow(ours), 0, 0, 1, 1, 0, 0, 0);
    const unsigned long base = probe & ~mask;
    XDestroyWindow(ours, probe);
    XSync(ours, False);

    std::printf("%8s %8s %6s %8s %8s\n", "cycle", "windows", "fds", "threads", "rss_kb");
    auto print = [&](int cycle) {
        XSync(ours, False);
        std::printf("%8d %8d %6d %8d %8ld\n", cycle, OurWindows(observer, DefaultRootWindow(observer), base, mask),
                    CountEntries("/proc/self/fd"), CountEntries("/proc/self/task"), ResidentKb());
        std::fflush(stdout);
    };
    print(0);
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        auto* top = new drem::gui::ZWindow(&globals, nullptr, 1, "Vornix cycles", 0x100, 10, 10, 360, 125, 0, false);
        for (unsigned i = 0; i < 10; ++i) {
            auto* child = new drem::gui::ZWindow(&globals, top, 2 + i, "child", 0, static_cast<int>(i) * 34 + 4, 4,
                                                  30, 30, 0, false);
            top->Add(child);
        }
        top->Show();
        for (const auto& child : top->Children()) child.control->Show();
        {
            drem::gui::ZToolkitHold hold;
            delete top;
        }
        if (cycle % interval == 0) print(cycle);
    }
    drem::threading::ZGuiThread::Instance().ShutDown();
    print(cycles);
    XCloseDisplay(observer);
    GuiUnload();
    return 0;
}

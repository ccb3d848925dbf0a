/*
 * These helpers work on a Display the caller opens, and none of them closes it. FindMapped
 * searches the window tree depth-first for a viewable window with a given title. WaitMapped
 * repeats that search after an XSync until the window appears or disappears. Property and HasAtom
 * read 32-bit window-manager properties and test them for atoms. Grab turns a window's pixels into
 * 8-bit RGB. WritePng and ReadPng move that format through a convert pipe as binary PPM.
 */
#pragma once
// Watching the plug-in's popup and message box from outside, on a connection
// of our own: finding a mapped top-level window by title, waiting for its
// MapNotify, reading its pixels and its window-manager properties, and PNG
// files for golden images (through ImageMagick's convert).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace popuptest {

using Clock = std::chrono::steady_clock;

// Returns an empty string when the window has no name or the fetch fails.
inline std::string WindowTitle(Display* d, Window w) {
    char* name = nullptr;
    std::string out;
    if (XFetchName(d, w, &name) && name) out = name;
    if (name) XFree(name);
    return out;
}

// IsViewable also requires every ancestor to be mapped. A failed query counts as not viewable.
inline bool Viewable(Display* d, Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// A viewable window titled `title` among the root's descendants (a
// reparenting window manager puts clients inside frames); 0 when none is.
inline Window FindMappedBelow(Display* d, Window parent, const char* title, int depth) {
    // XQueryTree lists children bottom to top, so the lowest matching window in the stacking order
    // wins. Unviewable subtrees are skipped, since nothing below them can be viewable.
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (!Viewable(d, children[i])) continue;
        if (WindowTitle(d, children[i]) == title)
            found = children[i];
        else if (depth > 0)
            found = FindMappedBelow(d, children[i], title, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

// Depth 3 reaches windows up to four levels below the root.
inline Window FindMapped(Display* d, const char* title) { return FindMappedBelow(d, DefaultRootWindow(d), title, 3); }

// Polls until a window titled `title` is viewable (or not, with `mapped`
// false); answers it (or 1 for "gone"), 0 on timeout.
inline Window WaitMapped(Display* d, const char* title, int timeoutMs, bool mapped = true) {
    // The do-while checks at least once, even with a zero timeout.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        XSync(d, False);
        const Window w = FindMapped(d, title);
        if (mapped && w) return w;
        if (!mapped && !w) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (Clock::now() < end);
    return 0;
}

// With only_if_exists True, an atom the server has never interned yields an empty result. At most
// 64 items are read. Xlib returns format-32 data as longs, hence the cast. Other formats give an
// empty vector.
inline std::vector<unsigned long> Property(Display* d, Window w, const char* name) {
    const Atom atom = XInternAtom(d, name, True);
    std::vector<unsigned long> out;
    if (!atom) return out;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, atom, 0, 64, False, AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
        data && format == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < n; ++i) out.push_back(static_cast<unsigned long>(items[i]));
    }
    if (data) XFree(data);
    return out;
}

// An unknown name gives atom 0, which never matches.
inline bool HasAtom(Display* d, const std::vector<unsigned long>& items, const char* name) {
    const Atom atom = XInternAtom(d, name, True);
    for (unsigned long item : items)
        if (atom && item == atom) return true;
    return false;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The position is that of the window's inside corner in root coordinates; a failed query leaves
// all four values 0.
inline Geometry RootGeometry(Display* d, Window w) {
    Geometry g;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return g;
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    return g;
}

// 8-bit RGB pixels, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // No bounds check: x and y must lie inside the image.
    unsigned char* At(int x, int y) { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

inline Image Grab(Display* d, Window w) {
    Image out;
    // The sync lets this connection's earlier requests finish before the pixels are read.
    XSync(d, False);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return out;
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                              ZPixmap);
    if (!image) return out;
    out.width = a.width;
    out.height = a.height;
    out.rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            unsigned char* o = out.At(x, y);
            // Each channel is shifted down by its mask's lowest set bit; e.g. red_mask 0xff0000
            // gives a shift of 16.
            o[0] = static_cast<unsigned char>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            o[1] = static_cast<unsigned char>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            o[2] = static_cast<unsigned char>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    XDestroyImage(image);
    return out;
}

// PNG through ImageMagick's convert (installed with the build's packages).
inline bool WritePng(const std::string& path, const Image& image) {
    // The path is wrapped in single quotes for the shell. The binary P6 header and raw RGB go to
    // convert's stdin.
    const std::string command = "convert ppm:- 'png:" + path + "'";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) return false;
    std::fprintf(pipe, "P6\n%d %d\n255\n", image.width, image.height);
    std::fwrite(image.rgb.data(), 1, image.rgb.size(), pipe);
    return pclose(pipe) == 0;
}

inline bool ReadPng(const std::string& path, Image& image) {
    const std::string command = "convert '" + path + "' -depth 8 ppm:- 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    int w = 0, h = 0, max = 0;
    // The fgetc consumes the single whitespace byte that ends the header, before the pixel bytes.
    // -depth 8 makes maxval 255.
    const bool header = std::fscanf(pipe, "P6 %d %d %d", &w, &h, &max) == 3 && max == 255 && std::fgetc(pipe) != EOF;
    if (header) {
        image.width = w;
        image.height = h;
        image.rgb.resize(static_cast<std::size_t>(w) * h * 3);
        // A short read zeroes width, so the final comparison fails.
        if (std::fread(image.rgb.data(), 1, image.rgb.size(), pipe) != image.rgb.size()) image.width = 0;
    }
    return pclose(pipe) == 0 && header && image.width == w;
}

}  // namespace popuptest

/*
 * Gathers the desktop's monitor rectangles from the X server and moves control windows to the
 * centre of one of them. AllMonitorRects resets the public fields and then tries three sources in
 * turn: the Xinerama heads, the _NET_WORKAREA of each screen when there are several, and a 5:4
 * guess over the default screen. Widen grows bounds as each rectangle is found. The MonitorRect
 * lookups and CenterOnWindow read only the gathered list, so AllMonitorRects must run first or
 * every lookup sees no monitors.
 */
#include "gui/ZDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <cmath>

#include "gui/ZControl.h"
#include "gui/ZXConnection.h"

namespace drem::gui {

void ZDisplay::Widen(const Rect2& r) {
    // Widen is called before each push_back, so an empty list means this is the first rectangle,
    // which sets the bounds instead of widening the zero-filled ones.
    if (monitors.empty()) {
        bounds = {r.left, r.top, r.right, r.bottom};
        return;
    }
    if (r.left < bounds.minX) bounds.minX = r.left;
    if (r.top < bounds.minY) bounds.minY = r.top;
    if (r.right > bounds.maxX) bounds.maxX = r.right;
    if (r.bottom > bounds.maxY) bounds.maxY = r.bottom;
}

std::vector<Rect2> ZDisplay::GuessMonitors(int width, int height, bool* split) {
    std::vector<Rect2> out;
    if (split) *split = false;
    // A degenerate size yields one rectangle, with negative sides clamped to 0 and no split.
    if (width <= 0 || height <= 0) {
        out.emplace_back(0, 0, width > 0 ? width : 0, height > 0 ? height : 0);
        return out;
    }
    // Monitors are taken to be 5:4; the ratios are single precision.
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float tall = h / (0.8f * w);
    const float wide = 0.8f * w / h;
    // Both ratios are 1 for a 1280 × 1024 screen, giving one monitor; above 1.5, lround gives at
    // least 2 monitors, so the step below never divides by zero.
    if (tall > 1.5f || wide > 1.5f) {
        const bool stacked = tall > 1.5f;
        const float ratio = stacked ? tall : wide;
        const int n = static_cast<int>(std::lround(ratio));
        const int extent = stacked ? height : width;
        // Each monitor gets its share of the desktop, so that the guessed
        // monitors cover it exactly (the last one takes the rounding rest).
        const int step = static_cast<int>(std::lround(static_cast<float>(extent) / static_cast<float>(n)));
        // Example: a 3200 × 1024 screen gives wide 2.5, n 3 and step 1067, so the rectangles span
        // 0–1067, 1067–2134 and 2134–3200.
        for (int i = 0; i < n; ++i) {
            const int from = i * step;
            const int to = i == n - 1 ? extent : (i + 1) * step;
            if (stacked)
                out.emplace_back(0, from, width, to);
            else
                out.emplace_back(from, 0, to, height);
        }
        if (split) *split = true;
        return out;
    }
    out.emplace_back(0, 0, width, height);
    return out;
}

ZDisplay& ZDisplay::AllMonitorRects() {
    monitors.clear();
    count = 0;
    bounds = {};
    split = false;
    Display* display = XDisplay();
    if (!display) return *this;
    const int screen = DefaultScreen(display);

    int opcode = 0, event = 0, error = 0;
    // The extension is queried first so that Xinerama calls are made only on a server that has it.
    if (XQueryExtension(display, "XINERAMA", &opcode, &event, &error) && XineramaIsActive(display)) {
        int n = 0;
        XineramaScreenInfo* heads = XineramaQueryScreens(display, &n);
        for (int i = 0; heads && i < n; ++i) {
            const Rect2 r(heads[i].x_org, heads[i].y_org, heads[i].x_org + heads[i].width,
                          heads[i].y_org + heads[i].height);
            Widen(r);
            monitors.push_back(r);
        }
        if (heads) XFree(heads);
    } else {
        count = ScreenCount(display);
        const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
        // With one screen, or with no work-area atom on the server (only_if_exists is True),
        // nothing is added here and the guess below applies.
        if (count > 1 && workArea != None) {
            for (int s = 0; s < count; ++s) {
                Atom type = None;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                // Asks for four 32-bit items from offset 0, the work area's x, y, width and
                // height, which are turned into a left-top, right-bottom rectangle.
                const int status = XGetWindowProperty(display, RootWindow(display, s), workArea, 0, 4, False,
                                                      XA_CARDINAL, &type, &format, &items, &after, &data);
                if (status == Success && type == XA_CARDINAL && format == 32 && items == 4 && data) {
                    // 32-bit items arrive as longs on the client side.
                    const long* v = reinterpret_cast<const long*>(data);
                    const Rect2 r(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]),
                                  static_cast<int>(v[1] + v[3]));
                    Widen(r);
                    monitors.push_back(r);
                }
                if (data) XFree(data);
            }
        }
    }
    // count is replaced by the number of rectangles found, whatever ScreenCount gave.
    if (!monitors.empty()) {
        count = static_cast<int>(monitors.size());
        return *this;
    }

    bounds = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    monitors = GuessMonitors(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY, &split);
    count = static_cast<int>(monitors.size());
    return *this;
}

Rect2 ZDisplay::MonitorRect(const Point2& point) const {
    for (const Rect2& r : monitors)
        if (r.Contains(point)) return r;
    // Monitors may overlap or leave gaps; a point that lies in none of them gets the first
    // monitor.
    return monitors.empty() ? Rect2() : monitors.front();
}

namespace {

// The control's window on the desktop: origin in root coordinates and size.
bool WindowOnDesktop(ZControl* control, int* x, int* y, int* width, int* height) {
    Display* display = XDisplay();
    if (!display || !control || !control->GetWindow()) return false;
    Window root = 0, child = 0;
    int gx = 0, gy = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, control->GetWindow(), &root, &gx, &gy, &w, &h, &border, &depth)) return false;
    int rx = 0, ry = 0;
    if (!XTranslateCoordinates(display, control->GetWindow(), root, 0, 0, &rx, &ry, &child)) return false;
    *x = rx;
    *y = ry;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace

Rect2 ZDisplay::MonitorRect(ZControl* control) const {
    int x = 0, y = 0, w = 0, h = 0;
    // A window that cannot be located is treated as lying at the origin.
    if (!WindowOnDesktop(control, &x, &y, &w, &h)) return MonitorRect(Point2(0, 0));
    // The centre uses halved sizes: an 801-wide window at x 100 centres at 500.
    return MonitorRect(Point2(x + (w >> 1), y + (h >> 1)));
}

Point2 ZDisplay::CentredPosition(const Rect2& m, int width, int height) {
    // Example: a monitor at 0,0–1920,1080 and an 800 × 600 window give 560,240; a window larger
    // than the monitor lands left of or above it.
    return Point2(m.left + (((m.right - m.left) - width) >> 1), m.top + (((m.bottom - m.top) - height) >> 1));
}

void ZDisplay::Place(ZControl* control, const Rect2& monitor) const {
    int x = 0, y = 0, w = 0, h = 0;
    if (!WindowOnDesktop(control, &x, &y, &w, &h)) return;
    const Point2 at = CentredPosition(monitor, w, h);
    // The flush sends the move to the server without waiting for the next request.
    XMoveWindow(XDisplay(), control->GetWindow(), at.x, at.y);
    XFlush(XDisplay());
}

void ZDisplay::CenterOnWindow(ZControl* control) const {
    if (!control) return;
    Place(control, MonitorRect(control));
}

void ZDisplay::CenterOnWindow(ZControl* control, const Point2& point) const {
    if (!control) return;
    Place(control, MonitorRect(point));
}

}  // namespace drem::gui

#pragma once
// The monitors of the desktop, and centring windows on them.

#include <vector>

#include "gui/Geometry.h"

namespace drem::gui {

class ZControl;
class ZDisplayInfo;

class ZDisplay {
public:
    struct Bounds {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
    };

    ZDisplay() = default;

    // (Re)builds monitors, count, bounds and split from the server:
    // Xinerama, else the window manager's work area of each screen, else a
    // guess from the default screen's shape. Without a display: empty.
    ZDisplay& AllMonitorRects();
    // Per-monitor descriptions are not gathered.
    ZDisplay& AllMonitorInfos() { return *this; }

    // The first monitor that holds the point (edges included), else the
    // first monitor; an empty rectangle when there is none.
    Rect2 MonitorRect(const Point2& point) const;
    // The same for the centre of the control's window on the desktop.
    Rect2 MonitorRect(ZControl* control) const;

    // Moves the control's window to the centre of its monitor, or of the
    // monitor that holds `point`. A null control does nothing.
    void CenterOnWindow(ZControl* control) const;
    void CenterOnWindow(ZControl* control, const Point2& point) const;

    // The guess from one screen of width × height: monitors of 5:4 stacked
    // (tall desktop) or side by side (wide desktop), else one monitor.
    static std::vector<Rect2> GuessMonitors(int width, int height, bool* split);
    // The left-top that centres a width × height window on the monitor.
    static Point2 CentredPosition(const Rect2& monitor, int width, int height);

    ZDisplayInfo* infos[2] = {nullptr, nullptr};  // not filled
    int reserved = 0;
    std::vector<Rect2> monitors;
    int count = 0;
    Bounds bounds;
    bool split = false;

private:
    void Widen(const Rect2& r);
    void Place(ZControl* control, const Rect2& monitor) const;
};

}  // namespace drem::gui

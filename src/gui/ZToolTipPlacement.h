#pragma once
// Where a tooltip window goes next to its control, and where its pointer
// triangle sits. Pure geometry in root-window coordinates.

#include "gui/Geometry.h"

namespace drem::gui {

class ZToolTipPlacement {
public:
    enum Side { kAbove = 0, kRight = 1, kBelow = 2, kLeft = 3 };
    static constexpr int kGap = 3;  // pixels between control and tooltip

    // The tooltip's top-left for a tw × th tooltip on `side` of `control`
    // (the control's rectangle on the root window), on the monitor that
    // holds the control. When the preferred side has no room on that
    // monitor the tooltip goes to the opposite side and `*flipped` is set.
    // `offset` (or `flippedOffset` when flipped) is added, and the result is
    // then kept on the monitor: moved left or up (never beyond the
    // monitor's left or top) where it would stick out. Any other side gives
    // (0, 0), unflipped and without offset.
    static Point2 Place(int side, int tw, int th, const Rect2& control, const Rect2& monitor, const Point2& offset,
                        const Point2& flippedOffset, bool* flipped);

    // The four points (the last repeats the first) of the triangle that
    // points from a w × h tooltip at its control.
    static void Triangle(int side, bool flipped, int w, int h, Point2 out[4]);
};

}  // namespace drem::gui

/*
 * Pure integer geometry for tooltips: Place puts a tooltip beside its control, moves it to the
 * opposite side when the preferred one leaves the monitor, adds an offset and clamps the result
 * with Keep; Triangle takes the same side and flipped state and draws the pointer on the edge that
 * faces the control.
 */
#include "gui/ZToolTipPlacement.h"

namespace drem::gui {

namespace {

// Moves [start, start + size) into [low, high) where it fits; a size larger
// than the room starts at low.
int Keep(int start, int size, int low, int high) {
    // The sum is taken in long long so a start near INT_MAX cannot overflow; for example start
    // 1900, size 200 and room [0, 1920) give end 2100, which is past 1920, so start becomes 1720.
    const long long end = static_cast<long long>(start) + size;
    if (end > high) start = static_cast<int>(static_cast<long long>(high) - size);
    // This check comes last, so low wins: size 2500 in [0, 1920) gives 1920 − 2500 = −580, then 0.
    if (start < low) start = low;
    return start;
}

}  // namespace

Point2 ZToolTipPlacement::Place(int side, int tw, int th, const Rect2& control, const Rect2& monitor,
                                const Point2& offset, const Point2& flippedOffset, bool* flipped) {
    bool flip = false;
    const int cw = control.Width(), ch = control.Height();
    // The tooltip is centred on the control, so a wider one starts left of it: left 100, cw 40 and
    // tw 80 give 80.
    const int centreX = control.left + ((cw - tw) >> 1);
    const int centreY = control.top + ((ch - th) >> 1);
    const int above = control.top - th - kGap;
    const int below = control.top + ch + kGap;
    const int right = control.left + cw + kGap;
    const int left = control.left - tw - kGap;
    Point2 p;
    switch (side) {
        case kAbove:
            // The opposite side is taken without testing its own room; Keep then pulls the result
            // back onto the monitor.
            flip = above < monitor.top;
            p = Point2(centreX, flip ? below : above);
            break;
        case kRight:
            flip = static_cast<long long>(right) + tw > monitor.right;
            p = Point2(flip ? left : right, centreY);
            break;
        case kBelow:
            flip = static_cast<long long>(below) + th > monitor.bottom;
            p = Point2(centreX, flip ? above : below);
            break;
        case kLeft:
            flip = left < monitor.left;
            p = Point2(flip ? right : left, centreY);
            break;
        default:
            if (flipped) *flipped = false;
            return Point2(0, 0);
    }
    if (flipped) *flipped = flip;
    p = p + (flip ? flippedOffset : offset);
    return Point2(Keep(p.x, tw, monitor.left, monitor.right), Keep(p.y, th, monitor.top, monitor.bottom));
}

void ZToolTipPlacement::Triangle(int side, bool flipped, int w, int h, Point2 out[4]) {
    const int cx = w >> 1, cy = h >> 1;
    const bool up = (side == kAbove && !flipped) || (side == kBelow && flipped);       // tooltip above
    const bool down = (side == kAbove && flipped) || (side == kBelow && !flipped);     // below
    const bool toRight = (side == kRight && !flipped) || (side == kLeft && flipped);   // right of it
    if (up) {
        // The apex sits on the edge that faces the control, and the base is 4 pixels inside and 6
        // wide; w 100 and h 40 give (50,39), (53,35) and (47,35).
        out[0] = Point2(cx, h - 1), out[1] = Point2(cx + 3, h - 5), out[2] = Point2(cx - 3, h - 5);
    } else if (down) {
        out[0] = Point2(cx, 1), out[1] = Point2(cx + 3, 5), out[2] = Point2(cx - 3, 5);
    } else if (toRight) {
        out[0] = Point2(1, cy), out[1] = Point2(5, cy - 3), out[2] = Point2(5, cy + 3);
    } else {
        out[0] = Point2(w - 1, cy), out[1] = Point2(w - 5, cy - 3), out[2] = Point2(w - 5, cy + 3);
    }
    out[3] = out[0];
}

}  // namespace drem::gui

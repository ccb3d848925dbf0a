/*
 * Checks ZToolTipPlacement's geometry with fixed numbers. Place puts a tooltip beside a control on
 * side 0 (above), 1 (right), 2 (below) or 3 (left) with a 3-pixel gap. It flips to the opposite
 * side when the control's own monitor has no room, clamps the tooltip horizontally onto that
 * monitor and adds the offset of the side used. Triangle returns the pointer polygon on the
 * tooltip's edge.
 */
#include <gtest/gtest.h>

#include "gui/ZToolTipPlacement.h"

using drem::gui::Point2;
using drem::gui::Rect2;
using drem::gui::ZToolTipPlacement;

namespace {

struct Case {
    const char* what;
    int side;
    Rect2 control;
    Point2 expected;
    bool flipped;
};

}  // namespace

// Two monitors side by side, 1000 × 800 each; a 100 × 40 tooltip.
TEST(ZToolTipPlacementTest, PlacesOnThePreferredSideOrFlipsOnTheControlsMonitor) {
    const Rect2 left(0, 0, 1000, 800), right(1000, 0, 2000, 800);
    // Above, for example: x = (400 + 460) / 2 - 50 = 380 and y = 300 - 3 - 40 = 257. With the
    // control at y 10 that would be -33, so the tooltip flips below, to 30 + 3 = 33.
    const Case cases[] = {
        {"above", 0, Rect2(400, 300, 460, 320), Point2(380, 257), false},
        {"above, no room: below", 0, Rect2(400, 10, 460, 30), Point2(380, 33), true},
        {"right", 1, Rect2(400, 300, 460, 320), Point2(463, 290), false},
        {"right, no room: left", 1, Rect2(900, 300, 960, 320), Point2(797, 290), true},
        {"below", 2, Rect2(400, 300, 460, 320), Point2(380, 323), false},
        {"below, no room: above", 2, Rect2(400, 760, 460, 780), Point2(380, 717), true},
        {"left", 3, Rect2(400, 300, 460, 320), Point2(297, 290), false},
        {"left, no room: right", 3, Rect2(20, 300, 80, 320), Point2(83, 290), true},
        {"any other side", 7, Rect2(400, 300, 460, 320), Point2(0, 0), false},
    };
    for (const Case& k : cases) {
        // Seeded with the opposite of the expected flag, so Place must write the flag whether it
        // flips or not.
        bool flipped = !k.flipped;
        const Point2 p =
            ZToolTipPlacement::Place(k.side, 100, 40, k.control, left, Point2(0, 0), Point2(0, 0), &flipped);
        EXPECT_EQ(p, k.expected) << k.what << ": " << p.x << "," << p.y;
        EXPECT_EQ(flipped, k.flipped) << k.what;
    }
    // The right monitor's edge decides there, not the desktop's: a control at
    // the right edge of the left monitor flips although the desktop goes on.
    bool flipped = false;
    ZToolTipPlacement::Place(1, 100, 40, Rect2(900, 300, 960, 320), left, Point2(), Point2(), &flipped);
    EXPECT_TRUE(flipped);
    // On the right monitor the left placement would start at 1010 - 3 - 100 = 907, left of that
    // monitor's edge 1000, so it flips to 1070 + 3 = 1073.
    const Point2 p = ZToolTipPlacement::Place(3, 100, 40, Rect2(1010, 300, 1070, 320), right, Point2(), Point2(), &flipped);
    EXPECT_TRUE(flipped) << "no room left of it on its own monitor";
    EXPECT_EQ(p, Point2(1073, 290));
}

TEST(ZToolTipPlacementTest, KeptOnTheMonitorAndOffsetsApplied) {
    const Rect2 monitor(1000, 0, 2000, 800);
    bool flipped = true;
    // Centred above a control at the monitor's left edge it would start left of it.
    Point2 p = ZToolTipPlacement::Place(0, 200, 40, Rect2(1000, 300, 1020, 320), monitor, Point2(), Point2(), &flipped);
    EXPECT_FALSE(flipped);
    // The centred x, 1010 - 100 = 910, is clamped up to the monitor's left edge 1000, and the flag
    // is cleared.
    EXPECT_EQ(p, Point2(1000, 257));
    // ...and at the right edge it would end beyond it.
    p = ZToolTipPlacement::Place(0, 200, 40, Rect2(1980, 300, 2000, 320), monitor, Point2(), Point2(), &flipped);
    EXPECT_EQ(p, Point2(1800, 257));
    // The offset of the side used.
    p = ZToolTipPlacement::Place(0, 100, 40, Rect2(1400, 300, 1460, 320), monitor, Point2(5, -7), Point2(50, 70),
                                 &flipped);
    // Not flipped, so the first offset applies: (1380 + 5, 257 - 7) = (1385, 250).
    EXPECT_EQ(p, Point2(1385, 250));
    p = ZToolTipPlacement::Place(0, 100, 40, Rect2(1400, 0, 1460, 20), monitor, Point2(5, -7), Point2(50, 70), &flipped);
    EXPECT_TRUE(flipped);
    // Flipped below, so the second offset applies: (1380 + 50, 23 + 70) = (1430, 93).
    EXPECT_EQ(p, Point2(1430, 93));
    // A tooltip wider than the monitor starts at its left edge.
    p = ZToolTipPlacement::Place(0, 3000, 40, Rect2(1400, 300, 1460, 320), monitor, Point2(), Point2(), &flipped);
    EXPECT_EQ(p.x, 1000);
}

TEST(ZToolTipPlacementTest, TrianglePointsAtTheControl) {
    struct T {
        int side;
        bool flipped;
        Point2 tip, a, b;
    };
    // For a 100 × 40 tooltip the tip lies 1 pixel inside the edge that faces the control, centred
    // on it, with a base 4 pixels further in and 3 pixels to either side.
    const T cases[] = {
        {0, false, Point2(50, 39), Point2(53, 35), Point2(47, 35)},
        {2, true, Point2(50, 39), Point2(53, 35), Point2(47, 35)},
        {0, true, Point2(50, 1), Point2(53, 5), Point2(47, 5)},
        {2, false, Point2(50, 1), Point2(53, 5), Point2(47, 5)},
        {1, false, Point2(1, 20), Point2(5, 17), Point2(5, 23)},
        {3, true, Point2(1, 20), Point2(5, 17), Point2(5, 23)},
        {1, true, Point2(99, 20), Point2(95, 17), Point2(95, 23)},
        {3, false, Point2(99, 20), Point2(95, 17), Point2(95, 23)},
    };
    for (const T& k : cases) {
        Point2 out[4];
        ZToolTipPlacement::Triangle(k.side, k.flipped, 100, 40, out);
        EXPECT_EQ(out[0], k.tip) << k.side << " " << k.flipped;
        EXPECT_EQ(out[1], k.a) << k.side << " " << k.flipped;
        EXPECT_EQ(out[2], k.b) << k.side << " " << k.flipped;
        // The fourth point repeats the tip, closing the polygon.
        EXPECT_EQ(out[3], out[0]);
    }
}

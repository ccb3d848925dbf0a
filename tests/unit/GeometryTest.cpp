/*
 * Tests the Rect2 and Point2 geometry types and their conversion to and from X records. It covers
 * inclusive edges, round trips, and clamping of values that the 16-bit X fields cannot hold.
 */
#include <gtest/gtest.h>

#include "gui/Geometry.h"

using drem::gui::Point2;
using drem::gui::Rect2;

TEST(GeometryTest, RectangleContainsItsFourEdges) {
    // The arguments are left, top, right and bottom, so the width is 30 - 10 = 20.
    const Rect2 r(10, 20, 30, 40);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    // All four corners and the centre are inside, so right and bottom edges count as contained.
    for (const Point2& p : {Point2(10, 20), Point2(30, 40), Point2(10, 40), Point2(30, 20), Point2(20, 30)})
        EXPECT_TRUE(r.Contains(p)) << p.x << "," << p.y;
    for (const Point2& p : {Point2(9, 20), Point2(31, 40), Point2(20, 19), Point2(20, 41)})
        EXPECT_FALSE(r.Contains(p)) << p.x << "," << p.y;
}

TEST(GeometryTest, ConversionsToAndFromXRecords) {
    // Edges become an origin plus a size: width 13 - 3 = 10 and height 24 - 4 = 20.
    const XRectangle x = drem::gui::Z2RECT(Rect2(3, 4, 13, 24));
    EXPECT_EQ(x.x, 3);
    EXPECT_EQ(x.y, 4);
    EXPECT_EQ(x.width, 10);
    EXPECT_EQ(x.height, 20);
    EXPECT_EQ(drem::gui::RECT2Z(x), Rect2(3, 4, 13, 24));

    const XPoint p = drem::gui::Z2POINT(Point2(-5, 7));
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(drem::gui::POINT2Z(p), Point2(-5, 7));
}

TEST(GeometryTest, ConversionClampsWhatXRecordsCannotHold) {
    // An inverted rectangle is empty rather than 65535 pixels wide.
    const XRectangle inverted = drem::gui::Z2RECT(Rect2(10, 10, 5, 2));
    EXPECT_EQ(inverted.width, 0);
    EXPECT_EQ(inverted.height, 0);
    // Coordinates are clamped to the signed 16-bit range of XPoint, so 100000 becomes 32767 and
    // -100000 becomes -32768.
    const XPoint far = drem::gui::Z2POINT(Point2(100000, -100000));
    EXPECT_EQ(far.x, 32767);
    EXPECT_EQ(far.y, -32768);
}

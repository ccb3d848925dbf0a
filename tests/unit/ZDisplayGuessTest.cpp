/*
 * Tests how ZDisplay guesses monitor rectangles from one screen size, finds the monitor holding a
 * point, and centres a window on a monitor. GuessMonitors counts 0.8 × the long side over the
 * short side, truncated, and splits only when the shape is wide or tall enough. The last monitor
 * ends exactly at the screen edge. MonitorRect and CentredPosition work on a filled-in monitors
 * list, and without a display the list stays empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/ZDisplay.h"

using drem::gui::Point2;
using drem::gui::Rect2;
using drem::gui::ZDisplay;

TEST(ZDisplayGuessTest, MonitorsGuessedFromTheScreenShape) {
    struct Case {
        int w, h;
        bool split;
        std::vector<Rect2> monitors;
    };
    const Case cases[] = {
        // 0.8 × 2560 / 1024 = 2: two side by side.
        {2560, 1024, true, {Rect2(0, 0, 1280, 1024), Rect2(1280, 0, 2560, 1024)}},
        // 0.8 × 3840 / 1024 = 3.
        {3840, 1024, true, {Rect2(0, 0, 1280, 1024), Rect2(1280, 0, 2560, 1024), Rect2(2560, 0, 3840, 1024)}},
        // 1.42 is not above 1.5: one monitor.
        {1920, 1080, false, {Rect2(0, 0, 1920, 1080)}},
        {1280, 1024, false, {Rect2(0, 0, 1280, 1024)}},
        // Tall: 2560 / (0.8 × 1024) = 3.125, three 5:4 monitors stacked,
        // sharing the height so that they cover it.
        {1024, 2560, true, {Rect2(0, 0, 1024, 853), Rect2(0, 853, 1024, 1706), Rect2(0, 1706, 1024, 2560)}},
        // 2048 / (0.8 × 1280) = 2.
        {1280, 2048, true, {Rect2(0, 0, 1280, 1024), Rect2(0, 1024, 1280, 2048)}},
    };
    for (const Case& c : cases) {
        // The split flag starts opposite to the expected value, so each case proves GuessMonitors
        // writes it.
        bool split = !c.split;
        EXPECT_EQ(ZDisplay::GuessMonitors(c.w, c.h, &split), c.monitors) << c.w << "x" << c.h;
        EXPECT_EQ(split, c.split) << c.w << "x" << c.h;
    }
}

TEST(ZDisplayGuessTest, GuessedMonitorsCoverAnUnevenDesktopExactly) {
    // 0.8 × 3000 / 1024 = 2.34: two monitors; together exactly 3000 wide.
    bool split = false;
    const std::vector<Rect2> m = ZDisplay::GuessMonitors(3000, 1024, &split);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].left, 0);
    EXPECT_EQ(m[0].right, m[1].left);
    EXPECT_EQ(m[1].right, 3000);
}

TEST(ZDisplayGuessTest, DegenerateScreenIsOneMonitor) {
    bool split = true;
    EXPECT_EQ(ZDisplay::GuessMonitors(0, 0, &split), std::vector<Rect2>{Rect2(0, 0, 0, 0)});
    EXPECT_FALSE(split);
}

// MonitorRect returns the first monitor containing the point, counting a shared edge such as x =
// 1280 as the first's. A point outside every monitor gives the first one, and an empty list gives
// Rect2().
TEST(ZDisplayGuessTest, PointOutsideEveryMonitorGivesTheFirst) {
    ZDisplay d;
    d.monitors = {Rect2(0, 0, 1280, 1024), Rect2(1280, 0, 2560, 1024)};
    d.count = 2;
    EXPECT_EQ(d.MonitorRect(Point2(1300, 10)), Rect2(1280, 0, 2560, 1024));
    EXPECT_EQ(d.MonitorRect(Point2(1280, 10)), Rect2(0, 0, 1280, 1024));  // shared edge: the first
    EXPECT_EQ(d.MonitorRect(Point2(5000, 5000)), Rect2(0, 0, 1280, 1024));
    EXPECT_EQ(d.MonitorRect(Point2(-1, -1)), Rect2(0, 0, 1280, 1024));
    ZDisplay empty;
    EXPECT_EQ(empty.MonitorRect(Point2(1, 1)), Rect2());
}

TEST(ZDisplayGuessTest, CentredPositionHalvesTheSpareRoom) {
    // (1280 − 360) / 2 = 460 and (1024 − 125) / 2 = 449.5, so the 449 shows the halves are
    // truncated. With 201 wide on 100, the spare room is −101, and halving it gives −51.
    EXPECT_EQ(ZDisplay::CentredPosition(Rect2(1280, 0, 2560, 1024), 360, 125), Point2(1280 + 460, 449));
    // A window larger than the monitor overhangs evenly (arithmetic shift).
    EXPECT_EQ(ZDisplay::CentredPosition(Rect2(0, 0, 100, 100), 201, 100), Point2(-51, 0));
}

TEST(ZDisplayGuessTest, WithoutDisplayNoMonitors) {
    ZDisplay d;
    d.AllMonitorRects();
    EXPECT_TRUE(d.monitors.empty());
    EXPECT_EQ(d.count, 0);
    d.CenterOnWindow(nullptr);
    d.CenterOnWindow(nullptr, Point2(1, 1));
}

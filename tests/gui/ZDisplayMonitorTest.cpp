// Monitors from Xinerama, from the work area and from the screen's shape,
// on private X servers laid out for each case.

#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <cstdlib>
#include <string>

#include "GuiSupport.h"
#include "gui/ZDisplay.h"
#include "system/ZSystemData.h"

using namespace drem::gui;

namespace {

Point2 WindowPosition(Window w) {
    XSync(dps, False);
    Window root = 0, child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(dps, w, DefaultRootWindow(dps.load()), 0, 0, &x, &y, &child);
    (void)root;
    return Point2(x, y);
}

}  // namespace

// Xvfb puts every screen at the origin: its Xinerama heads overlap, which
// is still a layout that only the Xinerama path can report.
TEST(ZDisplayMonitorTest, TwoXineramaHeads) {
    if (!guitest::PrivateServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    guitest::PrivateServer server({"+xinerama", "-screen", "0", "1280x1024x24", "-screen", "1", "800x600x24"});
    ASSERT_TRUE(server.ready);
    ASSERT_NE(guitest::SwitchTo(server.name), nullptr);
    ZDisplay display;
    display.AllMonitorRects();
    EXPECT_EQ(display.count, 2);
    EXPECT_EQ(display.monitors, (std::vector<Rect2>{Rect2(0, 0, 1280, 1024), Rect2(0, 0, 800, 600)}));
    EXPECT_EQ(display.bounds.minX, 0);
    EXPECT_EQ(display.bounds.minY, 0);
    EXPECT_EQ(display.bounds.maxX, 1280);
    EXPECT_EQ(display.bounds.maxY, 1024);
    EXPECT_FALSE(display.split);

    // Centring on the monitor of a point: the first head that holds it.
    Window w = guitest::MakeWindow(0, 0, 360, 125, 0);
    guitest::DrawableControl control(w);
    display.CenterOnWindow(&control, Point2(1000, 900));
    EXPECT_EQ(WindowPosition(w), Point2(460, 449));
    EXPECT_EQ(display.MonitorRect(&control), Rect2(0, 0, 1280, 1024));
    // A point outside every head: the first.
    EXPECT_EQ(display.MonitorRect(Point2(9000, 9000)), Rect2(0, 0, 1280, 1024));
    XDestroyWindow(dps, w);
    GuiUnload();
}

// Without RandR the server has no Xinerama at all (RandR would emulate it).
TEST(ZDisplayMonitorTest, WorkAreaOfEachScreenWithoutXinerama) {
    if (!guitest::PrivateServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    guitest::PrivateServer server({"-extension", "RANDR", "-screen", "0", "1024x768x24", "-screen", "1", "800x600x24"});
    ASSERT_TRUE(server.ready);
    ASSERT_NE(guitest::SwitchTo(server.name), nullptr);
    ASSERT_EQ(ScreenCount(dps.load()), 2);
    const Atom workArea = XInternAtom(dps, "_NET_WORKAREA", False);
    const long areas[2][4] = {{0, 30, 1024, 738}, {10, 0, 790, 600}};
    for (int s = 0; s < 2; ++s)
        XChangeProperty(dps, RootWindow(dps.load(), s), workArea, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(areas[s]), 4);
    XSync(dps, False);
    ZDisplay display;
    display.AllMonitorRects();
    EXPECT_EQ(display.count, 2);
    EXPECT_EQ(display.monitors, (std::vector<Rect2>{Rect2(0, 30, 1024, 768), Rect2(10, 0, 800, 600)}));
    EXPECT_EQ(display.bounds.minY, 0);
    EXPECT_EQ(display.bounds.maxY, 768);
    EXPECT_FALSE(display.split);
    GuiUnload();
}

TEST(ZDisplayMonitorTest, WideScreenWithoutXineramaIsGuessed) {
    if (!guitest::PrivateServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    guitest::PrivateServer server({"-extension", "RANDR", "-screen", "0", "2560x1024x24"});
    ASSERT_TRUE(server.ready);
    ASSERT_NE(guitest::SwitchTo(server.name), nullptr);
    ZDisplay display;
    display.AllMonitorRects();
    EXPECT_TRUE(display.split);
    EXPECT_EQ(display.count, 2);
    EXPECT_EQ(display.monitors, (std::vector<Rect2>{Rect2(0, 0, 1280, 1024), Rect2(1280, 0, 2560, 1024)}));
    GuiUnload();
}

// 0.8 × 1280 / 1024 = 1 and 1024 / (0.8 × 1280) = 1: neither wide nor tall.
TEST(ZDisplayMonitorTest, OrdinaryScreenIsOneMonitorAndCentres) {
    if (!guitest::PrivateServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    guitest::PrivateServer server({"-extension", "RANDR", "-screen", "0", "1280x1024x24"});
    ASSERT_TRUE(server.ready);
    ASSERT_NE(guitest::SwitchTo(server.name), nullptr);
    ZDisplay display;
    display.AllMonitorRects();
    EXPECT_EQ(display.count, 1);
    EXPECT_EQ(display.monitors, std::vector<Rect2>{Rect2(0, 0, 1280, 1024)});
    EXPECT_FALSE(display.split);
    EXPECT_EQ(display.bounds.maxX, 1280);
    EXPECT_EQ(display.bounds.maxY, 1024);

    Window w = guitest::MakeWindow(3, 4, 360, 125, 0);
    guitest::DrawableControl control(w);
    EXPECT_EQ(display.MonitorRect(&control), Rect2(0, 0, 1280, 1024));
    display.CenterOnWindow(&control);
    EXPECT_EQ(WindowPosition(w), Point2((1280 - 360) >> 1, (1024 - 125) >> 1));
    display.CenterOnWindow(nullptr);
    EXPECT_EQ(WindowPosition(w), Point2((1280 - 360) >> 1, (1024 - 125) >> 1));
    XDestroyWindow(dps, w);
    GuiUnload();
}

namespace {

std::vector<drem::system::ZMonitorRect> MonitorsOfTheSystemInformation() { return sd.Monitors(); }

}  // namespace

// The monitors are found when the connection is opened, whenever that is:
// a failed first try leaves none, and every later connection brings those
// of its own server to the system information.
TEST(ZDisplayMonitorTest, EveryNewConnectionHandsItsMonitorsToTheSystemInformation) {
    if (!guitest::PrivateServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    guitest::PrivateServer wide({"-extension", "RANDR", "-screen", "0", "2560x1024x24"});
    guitest::PrivateServer tall({"-extension", "RANDR", "-screen", "0", "1280x2048x24"});
    ASSERT_TRUE(wide.ready);
    ASSERT_TRUE(tall.ready);
    const char* saved = std::getenv("DISPLAY");
    const std::string restore = saved ? saved : "";
    GuiUnload();

    setenv("DISPLAY", ":987", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GuiLoad(), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(MonitorsOfTheSystemInformation().empty());

    using M = drem::system::ZMonitorRect;
    setenv("DISPLAY", wide.name.c_str(), 1);
    ASSERT_NE(GuiLoad(), nullptr);
    EXPECT_EQ(MonitorsOfTheSystemInformation(), (std::vector<M>{{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}}));
    EXPECT_EQ(statdata.desktop.count, 2);
    GuiUnload();

    setenv("DISPLAY", tall.name.c_str(), 1);
    ASSERT_NE(GuiLoad(), nullptr);
    EXPECT_EQ(MonitorsOfTheSystemInformation(), (std::vector<M>{{0, 0, 1280, 1024}, {0, 1024, 1280, 2048}}));
    EXPECT_EQ(statdata.desktop.count, 2);
    EXPECT_TRUE(statdata.desktop.split);
    GuiUnload();

    setenv("DISPLAY", restore.c_str(), 1);
}

// Without an X connection every call of the drawing layer is safe and
// answers empty. Nothing here opens the connection except through a
// display name that cannot exist.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "editor/ZGlobals.h"
#include "editor/ZStaticData.h"
#include "gui/ZColour.h"
#include "gui/ZColourListSimple.h"
#include "gui/ZControl.h"
#include "gui/ZCursor.h"
#include "gui/ZDisplay.h"
#include "gui/ZXConnection.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawImage.h"
#include "gui/context/ZDrawMemoryDevice.h"
#include "gui/context/ZDrawPen.h"
#include "gui/context/ZDrawing.h"
#include "images/text_logo.h"

using namespace drem::gui;
using namespace drem::gui::context;

TEST(NoDisplayTest, FailedOpenWritesTheErrorLineAndLeavesNull) {
    // Points DISPLAY at a server number expected to be absent so that GuiLoad fails the way it
    // does on a machine without X.
    setenv("DISPLAY", ":987", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GuiLoad(), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: XOpenDisplay failed.\n"), std::string::npos) << err;
    EXPECT_EQ(dps, nullptr);
    EXPECT_EQ(XDisplay(), nullptr);
    // After the failed open the static data holds nothing, and GuiUnload below must still be
    // callable.
    EXPECT_FALSE(statdata.Initialised());
    EXPECT_EQ(statdata.Count(), 0);
    GuiUnload();
}

TEST(NoDisplayTest, EveryCallAnswersEmpty) {
    // Stops at once if a connection exists, because every expectation below assumes the no-display
    // state.
    ASSERT_EQ(XDisplay(), nullptr);
    EXPECT_EQ(ZCOL(255, 255, 255), 0);
    EXPECT_FALSE(statdata.AddColours());
    EXPECT_EQ(statdata.Colour(10), 0);
    ZColourListSimple list;
    // The list still reports its 8 entries, but each colour is 0 because none could be allocated.
    EXPECT_EQ(list.Count(), 8);
    EXPECT_EQ(list.Get(3), 0);

    ZCursor cursor(1, 0);
    EXPECT_EQ(cursor.GetCursor(), 0ul);
    EXPECT_FALSE(cursor.CreateDefault());
    // A nonzero window is set so that Set and Free reach their X calls, which must return quietly
    // without a display.
    cursor.window = 1234;
    cursor.Set();
    cursor.Free();

    ZDrawFont font(10, false, false, false, nullptr);
    EXPECT_FALSE(font.Loaded());
    ZDrawFont defaultFont(true);
    EXPECT_FALSE(defaultFont.Loaded());

    ZDrawBitmap empty(nullptr, 10, 10, false);
    EXPECT_EQ(empty.GetPixmap(), 0ul);
    EXPECT_EQ(empty.Width(), 0u);
    // Even real image data yields no pixmap and zero sizes when there is no server to create it
    // on.
    ZDrawBitmap logo(const_cast<char**>(drem::images::text_logo), 0, 0, false);
    EXPECT_EQ(logo.GetPixmap(), 0ul);
    EXPECT_EQ(logo.Height(), 0u);

    void* pixels = std::malloc(64);
    ZDrawImage image(pixels, 4, 4, 16, 32);
    EXPECT_EQ(image.GetImage(), nullptr);  // the buffer is freed by the image object

    // Each drawing call below must simply return on a drawing built over a control and globals
    // while no device exists.
    ZGlobals globals;
    ZControl control(&globals);
    ZDrawing drawing(&control, &globals);
    drawing.SetFont(&font);
    drawing.SetLogic(3);
    // The logic setting is stored and read back even though no device receives it.
    EXPECT_EQ(drawing.GetLogic(), 3);
    drawing.DrawBackground(ZDrawing::Rectangle(0, 0, 10, 10), false);
    drawing.FillRect(0, 0, 10, 10);
    drawing.DrawRect(0, 0, 10, 10);
    drawing.DrawRoundedRect(0, 0, 10, 10, 3, 3);
    drawing.DrawText("text", 0, 0);
    drawing.DrawLabel("text", ZDrawing::Rectangle(0, 0, 50, 20), 0, ZDrawing::Point());
    drawing.DrawVerticalLabel("text", ZDrawing::Rectangle(0, 0, 50, 50), 0, 0, ZDrawing::Point(), false, false, nullptr);
    drawing.DrawRotatedText("text", ZDrawing::Rectangle(0, 0, 50, 50), 45, 0, ZDrawing::Point());
    drawing.DrawPixelNumber(0, 0, 8);
    drawing.FillEllipse(0, 0, 10, 10);
    ZDrawing::Point poly[3] = {{0, 0}, {5, 5}, {0, 5}};
    drawing.FillPoly(poly, 3);
    ZDrawMemoryDevice memory(drawing.GetDevice(), &empty);
    drawing.DrawMemory(&memory, 0, 0, 0, 0, 10, 10);
    drawing.DrawImage(&image, ZDrawing::Rectangle(0, 0, 4, 4), ZDrawing::Rectangle(0, 0, 4, 4));
    // Starting from -1 shows that the zeros come from the call writing them, not from the initial
    // values.
    int w = -1, h = -1;
    ZDrawing::GetTextDimensions("text", &w, &h, &font);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);

    ZDisplay display;
    // Without a connection no monitors are found, and centring on a window then has nothing to
    // work with but must still return.
    display.AllMonitorRects();
    EXPECT_EQ(display.count, 0);
    display.CenterOnWindow(&control);
}

TEST(NoDisplayTest, NullTextsAndFontsDrawNothing) {
    // Starting from 7 proves that a null text writes zero sizes rather than leaving the outputs
    // untouched.
    int w = 7, h = 7;
    ZDrawing::GetTextDimensions(nullptr, &w, &h, nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Null output pointers are accepted and simply not written.
    ZDrawing::GetTextDimensions("x", nullptr, nullptr, nullptr);
    // With a null control and globals there is no device, so every call below checks for the
    // missing device.
    ZDrawing drawing(nullptr, nullptr);
    drawing.DrawText(nullptr, 0, 0);
    drawing.DrawLabel(nullptr, ZDrawing::Rectangle(), 0, ZDrawing::Point());
    drawing.DrawPoly(nullptr, 5);
    drawing.SetPen(nullptr);
    drawing.SetBrush(nullptr);
    drawing.SetFont(nullptr);
    drawing.DrawMemory(nullptr, 0, 0, 0, 0, 1, 1);
    drawing.CleanDrawing();
    EXPECT_EQ(drawing.GetDevice(), nullptr);
    drawing.FillRect(0, 0, 1, 1);  // no device at all
}

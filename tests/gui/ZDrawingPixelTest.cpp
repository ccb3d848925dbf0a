// The drawing primitives on a real X server, read back pixel by pixel.


#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "editor/ZGlobals.h"
#include "gui/ZColour.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawBitmapMask.h"
#include "gui/context/ZDrawImage.h"
#include "gui/context/ZDrawMemoryDevice.h"
#include "gui/context/ZDrawPen.h"
#include "gui/context/ZDrawing.h"

using namespace drem::gui;
using namespace drem::gui::context;
using guitest::Pixels;
using Art = std::vector<std::string>;

namespace {

// The pixmap is compared as raw pixel values, and this is the value every test uses as its
// foreground.
constexpr unsigned long kWhite = 0xFFFFFF;

// Each test gets a new black 64×64 pixmap, a control that wraps it, and a ZDrawing bound to that
// control with the foreground already set to kWhite. black and red come from ZCOL and are then
// compared as raw pixel values.
class ZDrawingPixelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(guitest::Connect(), nullptr);
        black = static_cast<unsigned long>(ZCOL(0, 0, 0));
        red = static_cast<unsigned long>(ZCOL(255, 0, 0));
        pixmap = guitest::MakePixmap(kSize, kSize, black);
        control = std::make_unique<guitest::DrawableControl>(pixmap, &globals);
        drawing = std::make_unique<ZDrawing>(control.get(), &globals);
        Foreground(kWhite);
    }
    void TearDown() override {
        // The drawing is released before the pixmap it draws into is freed.
        drawing.reset();
        if (pixmap) XFreePixmap(dps, pixmap);
    }
    // Writes directly to the GC behind the drawing's device, bypassing ZDrawing's colour setters,
    // so the next primitive uses this colour.
    void Foreground(unsigned long colour) { XSetForeground(dps, drawing->GetDevice()->Get(), colour); }
    Pixels Read() { return Pixels(pixmap, kSize, kSize); }

    static constexpr int kSize = 64;
    ZGlobals globals;
    unsigned long black = 0, red = 0;
    Pixmap pixmap = 0;
    std::unique_ptr<guitest::DrawableControl> control;
    std::unique_ptr<ZDrawing> drawing;
};

}  // namespace

// At the origin, 10 works as a size and as an exclusive end alike: pixels 0..9 are filled (100 in
// all), and column 10 and row 10 stay black.
TEST_F(ZDrawingPixelTest, FillRectCoversExactlyItsSize) {
    drawing->FillRect(0, 0, 10, 10);
    const Pixels p = Read();
    EXPECT_EQ(p.Count(kWhite), 100);
    EXPECT_EQ(p.At(9, 9), kWhite);
    EXPECT_EQ(p.At(10, 9), black);
    EXPECT_EQ(p.At(9, 10), black);
}

// The outline spans 0..9 on both axes, and the eleventh column and row of the art stay empty.
TEST_F(ZDrawingPixelTest, DrawRectOutlinesZeroToNine) {
    drawing->DrawRect(0, 0, 10, 10);
    const Art expected = {
        "##########.", "#........#.", "#........#.", "#........#.", "#........#.", "#........#.",
        "#........#.", "#........#.", "#........#.", "##########.", "...........",
    };
    EXPECT_EQ(Read().Art(kWhite, 0, 0, 11, 11), expected);
}

// Rectangle(5,6,15,16) fills 10×10 = 100 pixels, from (5,6) to (14,15). The point form outlines x
// 20..29 and y 20..24: two rows of 10 plus two columns of 3 inner pixels, 126 in all. (30,24)
// staying black shows the right edge is at 29.
TEST_F(ZDrawingPixelTest, RectangleFormsMatchTheIntegerForm) {
    drawing->FillRect(ZDrawing::Rectangle(5, 6, 15, 16));
    drawing->DrawRect(ZDrawing::Point(20, 20), ZDrawing::Point(30, 25));
    const Pixels p = Read();
    EXPECT_EQ(p.Count(kWhite), 100 + 2 * 10 + 2 * 3);
    EXPECT_EQ(p.At(5, 6), kWhite);
    EXPECT_EQ(p.At(14, 15), kWhite);
    EXPECT_EQ(p.At(29, 24), kWhite);
    EXPECT_EQ(p.At(30, 24), black);
}

// Both shapes take corners from 0 to 20 with 8×8 corner arcs. The checks probe the corners, the
// middles of the edges, the centre and the first pixel past each shape.
TEST_F(ZDrawingPixelTest, RoundedRectanglesCutTheirCorners) {
    drawing->FillRoundedRect(0, 0, 20, 20, 8, 8);
    drawing->DrawRoundedRect(30, 0, 50, 20, 8, 8);
    const Pixels p = Read();
    // Filled: corners cut, edges' middles and the centre filled, nothing past 19.
    EXPECT_EQ(p.At(0, 0), black);
    EXPECT_EQ(p.At(19, 19), black);
    EXPECT_EQ(p.At(10, 0), kWhite);
    EXPECT_EQ(p.At(0, 10), kWhite);
    EXPECT_EQ(p.At(10, 10), kWhite);
    EXPECT_EQ(p.At(19, 10), kWhite);
    EXPECT_EQ(p.At(20, 10), black);
    // Outlined: the edges' middles on 30..49 and 0..19, hollow inside.
    EXPECT_EQ(p.At(30, 0), black);
    EXPECT_EQ(p.At(40, 0), kWhite);
    EXPECT_EQ(p.At(40, 19), kWhite);
    EXPECT_EQ(p.At(30, 10), kWhite);
    EXPECT_EQ(p.At(49, 10), kWhite);
    EXPECT_EQ(p.At(40, 10), black);
    EXPECT_EQ(p.At(50, 10), black);
}

TEST_F(ZDrawingPixelTest, PixelDigitsMatchTheirSegments) {
    // Rows 3..9 of the 7-pixel cell; columns 0..6.
    const Art digits[10] = {
        {".#####.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#####."},
        {"..##...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#..."},
        {".#####.", ".....#.", ".....#.", ".#####.", ".#.....", ".#.....", ".#####."},
        {".#####.", ".....#.", ".....#.", ".#####.", ".....#.", ".....#.", ".#####."},
        {".#...#.", ".#...#.", ".#...#.", ".#####.", ".....#.", ".....#.", ".....#."},
        {".#####.", ".#.....", ".#.....", ".#####.", ".....#.", ".....#.", ".#####."},
        {".#####.", ".#.....", ".#.....", ".#####.", ".#...#.", ".#...#.", ".#####."},
        {".#####.", ".....#.", ".....#.", ".....#.", ".....#.", ".....#.", ".....#."},
        {".#####.", ".#...#.", ".#...#.", ".#####.", ".#...#.", ".#...#.", ".#####."},
        {".#####.", ".#...#.", ".#...#.", ".#####.", ".....#.", ".....#.", ".#####."},
    };
    for (int d = 0; d < 10; ++d) {
        // Cells are 10 pixels apart across and 14 down, five to a row: digit 7 sits at (20,14).
        const int x = (d % 5) * 10, y = (d / 5) * 14;
        ZDrawing::Point at(x, y);
        drawing->DrawPixelNumber(at, d);
    }
    drawing->DrawPixelNumber(0, 40, 10);  // not a digit: nothing
    drawing->DrawPixelNumber(10, 40, -1);
    const Pixels p = Read();
    int lit = 0;
    // Only rows 3..9 of each cell are compared. The total lit count must equal the sum of '#'
    // marks, which also shows that 10 and -1 drew nothing.
    for (int d = 0; d < 10; ++d) {
        const int x = (d % 5) * 10, y = (d / 5) * 14;
        EXPECT_EQ(p.Art(kWhite, x, y + 3, 7, 7), digits[d]) << "digit " << d;
        for (const std::string& row : digits[d]) lit += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    }
    EXPECT_EQ(p.Count(kWhite), lit);  // nothing outside the cells
}

TEST_F(ZDrawingPixelTest, LogicSelectsTheXFunction) {
    // The mask keeps the expected values to 24 bits, because complements set the high bits of an
    // unsigned long.
    const unsigned long dst = 0x00F0F0, src = 0x0F0FF0, mask = 0xFFFFFF;
    struct Case {
        int index;
        unsigned long expected;
    };
    const Case cases[] = {
        {0, 0},                           {1, dst ^ src},          {2, ~dst & mask},
        {3, (src | ~dst) & mask},         {4, src & ~dst & mask},  {5, src & dst},
        {6, src | dst},                   {7, ~src & dst & mask},  {8, dst},
        {9, ~(src | dst) & mask},         {10, ~(src ^ dst) & mask}, {11, ~src & mask},
        {12, (~src | dst) & mask},        {13, ~(src & dst) & mask}, {14, mask},
        {15, src},                        {-1, src},
    };
    // Each case paints dst with logic 15, which behaves as a plain copy, then fills src over it
    // with the case's index. Index 1, for example, gives 0x00F0F0 ^ 0x0F0FF0 = 0x0FFF00. -1 also
    // copies, yet GetLogic still returns -1.
    for (const Case& c : cases) {
        drawing->SetLogic(15);
        Foreground(dst);
        drawing->FillRect(0, 0, 4, 4);
        drawing->SetLogic(c.index);
        EXPECT_EQ(drawing->GetLogic(), c.index);
        Foreground(src);
        drawing->FillRect(0, 0, 4, 4);
        EXPECT_EQ(Read().At(1, 1), c.expected) << "index " << c.index;
    }
}

// A width-3 pen on the line y = 20 covers rows 19..21, centred on the line, while rows 18 and 22
// stay black.
TEST_F(ZDrawingPixelTest, PenWidthAndColourApplyToLines) {
    ZDrawPen pen(static_cast<int>(red), 3, false);
    drawing->SetPen(&pen);
    drawing->DrawLine(10, 20, 40, 20);
    const Pixels p = Read();
    EXPECT_EQ(p.At(25, 19), red);
    EXPECT_EQ(p.At(25, 20), red);
    EXPECT_EQ(p.At(25, 21), red);
    EXPECT_EQ(p.At(25, 22), black);
    EXPECT_EQ(p.At(25, 18), black);
}

// The pie from 0 to 90 lights (45,5) and leaves (35,15) black. (18,48) lies past the triangle's
// long side, which runs from (20,30) to (0,50). One-point polygons draw nothing, whether filled or
// outlined.
TEST_F(ZDrawingPixelTest, EllipsePieAndPolygonFill) {
    drawing->FillEllipse(0, 0, 20, 20);
    drawing->FillPie(30, 0, 50, 20, 0, 90);  // the upper right quarter
    ZDrawing::Point triangle[3] = {{0, 30}, {20, 30}, {0, 50}};
    drawing->FillPoly(triangle, 3);
    ZDrawing::Point one[1] = {{60, 60}};
    drawing->FillPoly(one, 1);
    drawing->DrawPoly(one, 1);
    const Pixels p = Read();
    EXPECT_EQ(p.At(10, 10), kWhite);
    EXPECT_EQ(p.At(1, 1), black);
    EXPECT_EQ(p.At(45, 5), kWhite);
    EXPECT_EQ(p.At(35, 15), black);
    EXPECT_EQ(p.At(2, 32), kWhite);
    EXPECT_EQ(p.At(18, 48), black);
    EXPECT_EQ(p.At(60, 60), black);
}

// None of these calls may change a pixel, so after them the whole pixmap must still be black. That
// covers the arc, the Bezier, the path calls, the bitmap, the pixel labels and the zero-size
// rectangle.
TEST_F(ZDrawingPixelTest, OperationsThatDoNothingLeaveTheTargetUnchanged) {
    ZDrawing::Point points[3] = {{0, 0}, {30, 30}, {0, 30}};
    drawing->DrawArc(0, 0, 30, 30, 0, 90);
    drawing->DrawBezier(points, 3);
    drawing->PathStart();
    drawing->PathStroke(nullptr);
    drawing->PathFill(nullptr);
    drawing->PathStrokeFill(nullptr);
    drawing->PathEnd();
    ZDrawBitmap bitmap(nullptr, 8, 8, false);
    drawing->DrawBitmap(&bitmap, 0, 0, 8, 8, false, nullptr);
    drawing->DrawPixelLabel("12", 0, 0);
    drawing->DrawVerticalPixelLabel("12", 0, 0);
    drawing->DrawVerticalPixelNumber(0, 0, 8, false);
    drawing->SetBackgroundMode(true);
    drawing->FillRect(10, 10, 5, 5);  // inverted: empty
    drawing->DrawRect(10, 10, 10, 10);
    EXPECT_EQ(Read().Count(black), kSize * kSize);
}

TEST_F(ZDrawingPixelTest, DrawMemoryCopiesFromAMemoryDevice) {
    // The 20×20 buffer gets black, then red from (2,2) to (17,17). The first copy puts that red at
    // 7..22. The second copies the source from (2,2) to (18,18) into (35,35), giving red at
    // 35..50. Together that is 2 × 16 × 16 red pixels.
    Window window = guitest::MakeWindow(100, 100, 60, 60, black);
    guitest::DrawableControl onWindow(window, &globals);
    ZDrawing windowDrawing(&onWindow, &globals);
    ZDrawBitmap buffer(nullptr, 20, 20, false);
    ZDrawMemoryDevice memory(windowDrawing.GetDevice(), &buffer);
    ASSERT_NE(memory.GetDrawable(), 0ul);

    // Double buffering: draw off-screen, restore the device, copy.
    ZDrawDevice* saved = windowDrawing.GetDevice();
    // SetDevice redirects the drawing into the buffer. The saved window device must be restored
    // before DrawMemory, or the copy would target the buffer itself.
    windowDrawing.SetDevice(&memory);
    XSetForeground(dps, memory.Get(), black);
    windowDrawing.FillRect(0, 0, 20, 20);
    XSetForeground(dps, memory.Get(), red);
    windowDrawing.FillRect(2, 2, 18, 18);
    windowDrawing.SetDevice(saved);
    windowDrawing.DrawMemory(&memory, ZDrawing::Point(5, 5), ZDrawing::Rectangle(0, 0, 20, 20));
    // The mask form is the same copy.
    ZDrawBitmapMask mask;
    windowDrawing.DrawMemory(&memory, ZDrawing::Point(35, 35), ZDrawing::Rectangle(2, 2, 18, 18), 1, &mask);

    const Pixels p(window, 60, 60);
    EXPECT_EQ(p.At(6, 6), black);
    EXPECT_EQ(p.At(7, 7), red);
    EXPECT_EQ(p.At(22, 22), red);
    EXPECT_EQ(p.At(23, 23), black);
    EXPECT_EQ(p.At(35, 35), red);
    EXPECT_EQ(p.At(50, 50), red);
    EXPECT_EQ(p.At(51, 51), black);
    EXPECT_EQ(p.Count(red), 16 * 16 * 2);
    XDestroyWindow(dps, window);
}

// The pen and brush counts are taken first, so the checks rely on this colour not being cached by
// earlier tests. The first DrawBackground adds one pen and one brush, and the second, in the same
// colour, adds none. The two 8×8 squares give 16 × 8 pixels. Passing true uses the parent's
// background ZCOL(1,2,3), which adds another pen.
TEST_F(ZDrawingPixelTest, BackgroundUsesTheStaticCachesOncePerColour) {
    const int colour = ZCOL(12, 34, 56);
    const std::size_t pens = statdata.PenCount(), brushes = statdata.BrushCount();
    drawing->SetBackground(colour, false);
    drawing->DrawBackground(ZDrawing::Rectangle(0, 0, 8, 8), false);
    EXPECT_EQ(statdata.PenCount(), pens + 1);
    EXPECT_EQ(statdata.BrushCount(), brushes + 1);
    drawing->DrawBackground(ZDrawing::Rectangle(8, 0, 16, 8), false);
    EXPECT_EQ(statdata.PenCount(), pens + 1);
    EXPECT_EQ(statdata.BrushCount(), brushes + 1);
    EXPECT_EQ(Read().Count(static_cast<unsigned long>(colour)), 16 * 8);
    // The parent's background is another colour: one more of each.
    drawing->SetColours(colour, colour, ZCOL(1, 2, 3), 0, 0, 0, 0);
    drawing->DrawBackground(ZDrawing::Rectangle(0, 8, 8, 16), true);
    EXPECT_EQ(statdata.PenCount(), pens + 2);
    EXPECT_EQ(Read().At(0, 8), static_cast<unsigned long>(ZCOL(1, 2, 3)));
}

// The defaults are checked on a fresh drawing. After SetColours(1..7), the getters return 1 for
// the background, 3 for the parent background and 1 for frames with the first flag true. The true
// forms of SetBackgroundColour and SetForegroundColour select 2 and 5, and FillRect really paints
// 5. SetFrameColour(10,11,12) gives 11 for (true,true) and 12 for (false,false).
TEST_F(ZDrawingPixelTest, ColourSchemeDefaultsAndSetters) {
    EXPECT_EQ(drawing->GetBackgroundColour(), ZCOL(0, 0, 0));
    EXPECT_EQ(drawing->GetForegroundColour(), ZCOL(255, 255, 255));
    EXPECT_EQ(drawing->GetFrameColour(false, true), ZCOL(138, 145, 150));
    drawing->SetColours(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(drawing->GetBackgroundColour(), 1);
    EXPECT_EQ(drawing->GetParentBackgroundColour(), 3);
    EXPECT_EQ(drawing->GetFrameColour(true, false), 1);
    EXPECT_EQ(drawing->GetFrameColour(true, true), 1);
    drawing->SetBackgroundColour(true);
    EXPECT_EQ(drawing->GetBackgroundColour(), 2);
    drawing->SetBackground(9, false);
    EXPECT_EQ(drawing->GetBackgroundColour(), 9);
    drawing->SetForegroundColour(true);
    EXPECT_EQ(drawing->GetForegroundColour(), 5);
    drawing->FillRect(0, 0, 1, 1);
    EXPECT_EQ(Read().At(0, 0), 5ul);
    drawing->SetTextColour(0x123456, true);
    EXPECT_EQ(drawing->GetTextColour(true), 0x123456);
    EXPECT_EQ(drawing->GetTextColour(false), 6);
    drawing->SetFrameColour(10, 11, 12);
    EXPECT_EQ(drawing->GetFrameColour(true, true), 11);
    EXPECT_EQ(drawing->GetFrameColour(false, false), 12);
}

TEST_F(ZDrawingPixelTest, DrawImagePutsTheCallersPixels) {
    // A 24-bit depth lets each 32-bit word of the buffer map straight to a pixel value. The 64
    // bytes hold 4×4 pixels, and the image zeroes them when it is built.
    ASSERT_EQ(DefaultDepth(dps.load(), DefaultScreen(dps.load())), 24);
    auto* buffer = static_cast<std::uint32_t*>(std::malloc(4 * 4 * 4));
    ZDrawImage image(buffer, 4, 4, 16, 32);
    ASSERT_NE(image.GetImage(), nullptr);
    EXPECT_EQ(buffer[5], 0u);  // cleared by the image
    for (int i = 0; i < 16; ++i) buffer[i] = static_cast<std::uint32_t>(red);
    // The source's 2 × 2 corner at (1, 1) goes to (20, 30).
    drawing->DrawImage(&image, ZDrawing::Rectangle(1, 1, 3, 3), ZDrawing::Rectangle(20, 30, 40, 50));
    const Pixels p = Read();
    EXPECT_EQ(p.Count(red), 4);
    EXPECT_EQ(p.At(20, 30), red);
    EXPECT_EQ(p.At(21, 31), red);
    EXPECT_EQ(p.At(22, 32), black);
}

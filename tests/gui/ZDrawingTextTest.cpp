// Labels, vertical and rotated text against the font's own metrics.


#include <gtest/gtest.h>

#include <cstring>

#include "GuiSupport.h"
#include "editor/ZGlobals.h"
#include "gui/ZColour.h"
#include "gui/context/ZDrawFont.h"
#include "gui/context/ZDrawing.h"

using namespace drem::gui;
using namespace drem::gui::context;
using guitest::Pixels;

namespace {

// The foreground of both the drawing's device and the reference GC, so glyph pixels are found by
// comparing against this value.
constexpr unsigned long kWhite = 0xFFFFFF;
constexpr int kW = 160, kH = 120;

class ZDrawingTextTest : public testing::Test {
protected:
    // Two pixmaps of the same size: the drawing under test renders into pixmap through a control,
    // and reference gets the expected image drawn directly with Xlib in the same font and colour,
    // so each test compares the two pixel by pixel.
    void SetUp() override {
        ASSERT_NE(guitest::Connect(), nullptr);
        font = std::make_unique<ZDrawFont>(10, false, false, false, nullptr);
        ASSERT_TRUE(font->Loaded()) << "helvetica missing: install xfonts-75dpi / xfonts-100dpi";
        // Requires the requested font itself, not a fallback, since every expected position is
        // computed from this font's metrics.
        ASSERT_FALSE(font->IsFallback());
        pixmap = guitest::MakePixmap(kW, kH, 0);
        reference = guitest::MakePixmap(kW, kH, 0);
        control = std::make_unique<guitest::DrawableControl>(pixmap, &globals);
        drawing = std::make_unique<ZDrawing>(control.get(), &globals);
        drawing->SetFont(font.get());
        XSetForeground(dps, drawing->GetDevice()->Get(), kWhite);
        gc = XCreateGC(dps, reference, 0, nullptr);
        XSetForeground(dps, gc, kWhite);
        // The reference GC uses the same X font as the drawing, so XDrawString at the expected
        // origin gives exactly the pixels the drawing call should produce.
        XSetFont(dps, gc, font->GetFont());
    }
    void TearDown() override {
        drawing.reset();
        if (gc) XFreeGC(dps, gc);
        if (pixmap) XFreePixmap(dps, pixmap);
        if (reference) XFreePixmap(dps, reference);
    }
    // A new GC has the X default foreground 0, so this fills the drawable with 0 and erases the
    // previous case.
    void Clear(Drawable d) {
        GC clear = XCreateGC(dps, d, 0, nullptr);
        XFillRectangle(dps, d, clear, 0, 0, kW, kH);
        XFreeGC(dps, clear);
    }
    int TextWidth(const char* text) { return XTextWidth(font->GetInfo(), text, static_cast<int>(std::strlen(text))); }

    ZGlobals globals;
    std::unique_ptr<ZDrawFont> font;
    Pixmap pixmap = 0, reference = 0;
    GC gc = nullptr;
    std::unique_ptr<guitest::DrawableControl> control;
    std::unique_ptr<ZDrawing> drawing;
};

}  // namespace

TEST_F(ZDrawingTextTest, LabelPlacementForEachFlagCombination) {
    const char* text = "Hg Label";
    const ZDrawing::Rectangle rect(10, 20, 150, 60);
    const ZDrawing::Point offset(3, -2);
    // The offset shifts every edge: with rect (10,20,150,60) and offset (3,-2), l=13, t=18, r=153,
    // b=58.
    const int l = rect.left + 3, t = rect.top - 2, r = rect.right + 3, b = rect.bottom - 2;
    const int ascent = font->Ascent(), descent = font->Descent(), width = TextWidth(text);
    // Centred origin: centreX = 13 + 70 - width/2, and centreY = 18 + ascent/2 + 20 - 1, which
    // sits half the ascent below the rectangle's middle.
    const int centreX = l + ((r - l) >> 1) - (width >> 1);
    const int centreY = t + (ascent >> 1) + ((b - t) >> 1) - 1;
    struct Case {
        int flags, x, y;
    };
    // The expected positions show the flag bits: 1 left, 2 top, 4 right, 8 bottom; top puts the
    // baseline at t + ascent and bottom at b - descent.
    const Case cases[] = {
        {0, centreX, centreY},
        {1, l, centreY},
        {4, r - width, centreY},
        {5, l, centreY},  // left wins over right
        {2, centreX, t + ascent},
        {8, centreX, b - descent},
        {10, centreX, t + ascent},  // top wins over bottom
        {1 | 2, l, t + ascent},
        {4 | 8, r - width, b - descent},
    };
    for (const Case& c : cases) {
        Clear(pixmap);
        Clear(reference);
        drawing->DrawLabel(text, rect, c.flags, offset);
        XDrawString(dps, reference, gc, c.x, c.y, text, static_cast<int>(std::strlen(text)));
        const Pixels got(pixmap, kW, kH), want(reference, kW, kH);
        // Guards against a vacuous pass in which both images are blank.
        EXPECT_GT(want.Count(kWhite), 0);
        EXPECT_EQ(got.values, want.values) << "flags " << c.flags;
    }
}

TEST_F(ZDrawingTextTest, DrawTextPutsTheBaselineBelowTheTop) {
    // DrawText takes the top of the text, not its baseline: y=7 puts the baseline at 7 + ascent.
    drawing->DrawText("Top", 5, 7);
    XDrawString(dps, reference, gc, 5, 7 + font->Ascent(), "Top", 3);
    EXPECT_EQ(Pixels(pixmap, kW, kH).values, Pixels(reference, kW, kH).values);
}

TEST_F(ZDrawingTextTest, TextDimensionsComeFromTheFont) {
    int w = 0, h = 0;
    ZDrawing::GetTextDimensions("Vornix", &w, &h, font.get());
    EXPECT_EQ(w, TextWidth("Vornix"));
    EXPECT_EQ(h, font->Ascent() + font->Descent());
    // Empty text has a height of 0 as well, not one line's height.
    ZDrawing::GetTextDimensions("", &w, &h, font.get());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(ZDrawingTextTest, NoFontOrEmptyTextDrawsNothing) {
    // A drawing that never got SetFont; none of its text calls may touch the pixmap.
    ZDrawing bare(control.get(), &globals);
    XSetForeground(dps, bare.GetDevice()->Get(), kWhite);
    bare.DrawLabel("text", ZDrawing::Rectangle(0, 0, kW, kH), 0, ZDrawing::Point());
    bare.DrawText("text", 0, 0);
    bare.DrawVerticalLabel("text", ZDrawing::Rectangle(0, 0, kW, kH), 0, 0, ZDrawing::Point(), false, false, nullptr);
    // Empty and null strings on the drawing that does have a font.
    drawing->DrawLabel("", ZDrawing::Rectangle(0, 0, kW, kH), 0, ZDrawing::Point());
    drawing->DrawVerticalLabel(nullptr, ZDrawing::Rectangle(0, 0, kW, kH), 0, 0, ZDrawing::Point(), false, false,
                               nullptr);
    ZDrawFont missing(10, false, false, false, "nofoundry-nofamily");
    // A named family that does not exist falls back to "fixed".
    EXPECT_TRUE(missing.IsFallback());
    // Every call above must leave the shared pixmap black.
    EXPECT_EQ(Pixels(pixmap, kW, kH).Count(kWhite), 0);
}

// The vertical label is the horizontal text turned counter-clockwise: the
// pixel in column i, row j of the text appears at (x + j, y + H - 1 - i).
TEST_F(ZDrawingTextTest, VerticalLabelIsTheTextTurnedWithOddSides) {
    for (const char* text : {"Ab", "Abc", "Vornix 12"}) {
        int w = 0, h = 0;
        ZDrawing::GetTextDimensions(text, &w, &h, font.get());
        // The turned box gets odd sides: a text 17 wide and 12 high gives W = 13 columns and H =
        // 17 rows.
        const int W = h % 2 ? h : h + 1, H = w % 2 ? w : w + 1;
        for (int flags : {4 | 8, 1 | 2, 0}) {
            Clear(pixmap);
            Clear(reference);
            const ZDrawing::Rectangle rect(20, 0, 80, 110);
            drawing->DrawVerticalLabel(text, rect, 0, flags, ZDrawing::Point(2, 3), false, false, nullptr);
            // The unrotated source sits at the reference's top-left with its baseline at ascent,
            // so its pixel (i, j) is column i, row j of the text.
            XDrawString(dps, reference, gc, 0, font->Ascent(), text, static_cast<int>(std::strlen(text)));
            const Pixels got(pixmap, kW, kH), src(reference, kW, kH);
            const int l = rect.left + 2, t = rect.top + 3, r = rect.right + 2, b = rect.bottom + 3;
            // With flags 0, rect 20..80 and offset 2, l=22 and r=82, so x = 22 + ((60 - W) >> 1);
            // 4|8 and 1|2 pin the box to the right-bottom and left-top edges.
            const int x = flags & 1 ? l : (flags & 4 ? r - W : l + ((r - l - W) >> 1));
            const int y = flags & 2 ? t : (flags & 8 ? b - H : t + ((b - t - H) >> 1));
            int expectedCount = 0;
            for (int i = 0; i < w; ++i)
                for (int j = 0; j < h; ++j) {
                    const bool on = src.At(i, j) == kWhite;
                    expectedCount += on;
                    // ASSERT stops at the first mismatched pixel instead of reporting every one.
                    ASSERT_EQ(got.At(x + j, y + H - 1 - i) == kWhite, on)
                        << text << " flags " << flags << " source " << i << "," << j;
                }
            EXPECT_GT(expectedCount, 0);
            // Equal counts mean no white pixel lies outside the mapped glyph.
            EXPECT_EQ(got.Count(kWhite), expectedCount) << text << " flags " << flags;
        }
    }
}

TEST_F(ZDrawingTextTest, VerticalLabelChangesOnlyGlyphPixels) {
    // A red ground stays red between the glyphs (stippled fill).
    const unsigned long red = static_cast<unsigned long>(ZCOL(255, 0, 0));
    // Fills the whole pixmap red through the drawing's own device, then switches back to white for
    // the label.
    XSetForeground(dps, drawing->GetDevice()->Get(), red);
    drawing->FillRect(0, 0, kW, kH);
    XSetForeground(dps, drawing->GetDevice()->Get(), kWhite);
    drawing->DrawVerticalLabel("Hi", ZDrawing::Rectangle(0, 0, kW, kH), 0, 0, ZDrawing::Point(), false, false, nullptr);
    const Pixels p(pixmap, kW, kH);
    EXPECT_GT(p.Count(kWhite), 0);
    // Every pixel is either white or red: the label leaves the ground between the glyphs as it
    // was.
    EXPECT_EQ(p.Count(kWhite) + p.Count(red), kW * kH);
}

TEST_F(ZDrawingTextTest, RotatedTextQuarterTurnHasTheVerticalLabelsShape) {
    drawing->SetTextColour(static_cast<int>(kWhite), false);
    drawing->DrawRotatedText("Vx", ZDrawing::Rectangle(0, 0, 70, kH), 90, 0, ZDrawing::Point());
    drawing->DrawVerticalLabel("Vx", ZDrawing::Rectangle(80, 0, kW, kH), 0, 0, ZDrawing::Point(), false, false,
                               nullptr);
    const Pixels p(pixmap, kW, kH);
    std::vector<std::pair<int, int>> left, right;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (p.At(x, y) == kWhite) (x < 75 ? left : right).emplace_back(x, y);
    ASSERT_FALSE(left.empty());
    ASSERT_EQ(left.size(), right.size());
    // Both lists are filled in the same row-major order, so if one shape is a shifted copy of the
    // other, every i-th pair differs by the same (dx, dy) as the first.
    const int dx = right[0].first - left[0].first, dy = right[0].second - left[0].second;
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(right[i].first - left[i].first, dx);
        EXPECT_EQ(right[i].second - left[i].second, dy);
    }
}

TEST_F(ZDrawingTextTest, RotatedTextAtZeroIsALabel) {
    // A 360-degree turn with the left and top flags must match plain text drawn at (0, ascent).
    drawing->DrawRotatedText("Zero", ZDrawing::Rectangle(0, 0, kW, 40), 360, 1 | 2, ZDrawing::Point());
    XDrawString(dps, reference, gc, 0, font->Ascent(), "Zero", 4);
    EXPECT_EQ(Pixels(pixmap, kW, kH).values, Pixels(reference, kW, kH).values);
}

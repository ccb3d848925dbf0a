// The palette, bitmaps from XPM data, and the load/unload of the GUI tables.


#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "GuiSupport.h"
#include "gui/ZColour.h"
#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawFont.h"
#include "images/text_logo.h"

using namespace drem::gui;
using namespace drem::gui::context;

namespace {
// Packs the components as 0xRRGGBB, for example (255, 0, 0) becomes 0xFF0000. On a TrueColor
// visual this is the pixel value the palette is expected to hold.
unsigned long TrueColour(int r, int g, int b) {
    return (static_cast<unsigned long>(r) << 16) | (static_cast<unsigned long>(g) << 8) | static_cast<unsigned long>(b);
}
}  // namespace

TEST(ZStaticDataTest, PaletteHoldsTheTwentyNineColoursOnce) {
    ASSERT_NE(guitest::Connect(), nullptr);
    // The TrueColor assertion is needed because every expectation below compares pixels to packed
    // RGB values.
    ASSERT_EQ(DefaultVisual(dps.load(), DefaultScreen(dps.load()))->c_class, TrueColor);
    EXPECT_TRUE(statdata.Initialised());
    EXPECT_EQ(statdata.Count(), 29);
    for (int n = 0; n < 29; ++n) {
        int r, g, b;
        ZStaticData::Rgb(n, &r, &g, &b);
        EXPECT_EQ(static_cast<unsigned long>(statdata.palette[n]), TrueColour(r, g, b)) << n;
    }
    EXPECT_EQ(statdata.palette[0], 0xFFFFFF);
    EXPECT_EQ(statdata.palette[10], 0x0000FF);
    EXPECT_EQ(statdata.palette[20], 0x000000);
    EXPECT_EQ(statdata.palette[28], 0x5A5A5A);
    // Adding the colours again succeeds but leaves 29 entries, with no duplicates.
    EXPECT_TRUE(statdata.AddColours());
    EXPECT_EQ(statdata.Count(), 29);
    EXPECT_EQ(ZCOL(255, 255, 255), 0xFFFFFF);
}

TEST(ZStaticDataTest, ColoursWaitForADisplay) {
    const char* real = std::getenv("DISPLAY");
    ASSERT_NE(real, nullptr);
    const std::string saved = real;
    // This display cannot be reached, so GuiLoad fails. Its stderr message is captured and thrown
    // away to keep the output quiet.
    setenv("DISPLAY", ":976", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GuiLoad(), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(statdata.Initialised());
    // Without a connection the tables stay unfilled, and looking up a colour yields 0.
    EXPECT_EQ(statdata.Colour(0), 0);
    // The first editor open reopens lazily and fills the tables then.
    setenv("DISPLAY", saved.c_str(), 1);
    ASSERT_NE(GuiLoad(), nullptr);
    EXPECT_TRUE(statdata.Initialised());
    EXPECT_EQ(statdata.Count(), 29);
    EXPECT_EQ(statdata.Colour(1), 0xFFFF00);
}

TEST(ZStaticDataTest, UnloadFreesTheCachesBeforeClosing) {
    ASSERT_NE(guitest::Connect(), nullptr);
    ZDrawFont* font = statdata.FindFont(10, false, false);
    ASSERT_TRUE(font->Loaded());
    EXPECT_EQ(statdata.FindFont(10, false, false), font);
    EXPECT_EQ(statdata.FontCount(), 1u);
    // A font owned elsewhere outlives the connection harmlessly.
    auto* stray = new ZDrawFont(7, false, false, false, nullptr);
    GuiUnload();
    // After unloading, the display pointer is null, the font cache is empty, and statdata reports
    // itself uninitialised.
    EXPECT_EQ(dps, nullptr);
    EXPECT_EQ(statdata.FontCount(), 0u);
    EXPECT_FALSE(statdata.Initialised());
    delete stray;
    // And a new load starts over.
    ASSERT_NE(GuiLoad(), nullptr);
    EXPECT_EQ(statdata.Count(), 29);
}

TEST(ZStaticDataTest, LogoBitmapHasTheArtworksPixels) {
    ASSERT_NE(guitest::Connect(), nullptr);
    ZDrawBitmap logo(const_cast<char**>(drem::images::text_logo), 0, 0, false);
    ASSERT_NE(logo.GetPixmap(), 0ul);
    EXPECT_EQ(logo.Width(), 250u);
    EXPECT_EQ(logo.Height(), 30u);

    int w = 0, h = 0, colours = 0, cpp = 0;
    // An XPM header holds the width, height, number of colours and characters per pixel.
    ASSERT_EQ(std::sscanf(drem::images::text_logo[0], "%d %d %d %d", &w, &h, &colours, &cpp), 4);
    EXPECT_EQ(std::string(drem::images::text_logo[0]), "250 30 276 2");
    std::map<std::string, unsigned long> table;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = drem::images::text_logo[i];
        // Each colour line is two code characters, then " c #", then six hex digits. The table
        // maps each code to that value.
        ASSERT_EQ(line.substr(2, 4), " c #") << line;
        table[line.substr(0, 2)] = std::stoul(line.substr(6, 6), nullptr, 16);
    }
    EXPECT_EQ(table.size(), 276u);
    const guitest::Pixels p(logo.GetPixmap(), 250, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 250; ++x) {
            const std::string code = std::string(drem::images::text_logo[1 + colours + y]).substr(2 * x, 2);
            ASSERT_EQ(p.At(x, y), table.at(code)) << x << "," << y;
        }
}

TEST(ZStaticDataTest, BadBitmapsFailQuietly) {
    ASSERT_NE(guitest::Connect(), nullptr);
    const unsigned long errors = ZXConnection::ErrorCount();
    // The header promises 4 rows of 4 pixels, but the data has one full row and one short row
    // before the terminating null.
    const char* broken[] = {"4 4 1 1", "a c #FF0000", "aaaa", "aa", nullptr};
    ZDrawBitmap bad(const_cast<char**>(broken), 9, 9, false);
    EXPECT_EQ(bad.GetPixmap(), 0ul);
    EXPECT_EQ(bad.Width(), 0u);
    EXPECT_EQ(bad.Height(), 0u);
    const char* garbage[] = {"not an image", nullptr};
    ZDrawBitmap worse(const_cast<char**>(garbage), 9, 9, false);
    EXPECT_EQ(worse.GetPixmap(), 0ul);
    // Without image data a blank bitmap is made at the given size. Sizes of 0, -5 and 70000 must
    // all fail without creating a pixmap.
    ZDrawBitmap zero(nullptr, 0, 10, false);
    ZDrawBitmap negative(nullptr, -5, 10, false);
    ZDrawBitmap huge(nullptr, 70000, 10, false);
    EXPECT_EQ(zero.GetPixmap(), 0ul);
    EXPECT_EQ(negative.GetPixmap(), 0ul);
    EXPECT_EQ(huge.GetPixmap(), 0ul);
    // XSync waits for the server's replies, so any X error caused by the bad bitmaps would be
    // counted before the comparison.
    XSync(dps, False);
    EXPECT_EQ(ZXConnection::ErrorCount(), errors);
}

TEST(ZStaticDataTest, CreateKeepsTheFirstPixmap) {
    ASSERT_NE(guitest::Connect(), nullptr);
    ZDrawBitmap buffer(nullptr, 20, 10, false);
    const Pixmap first = buffer.GetPixmap();
    ASSERT_NE(first, 0ul);
    // A second Create on a bitmap that already has a pixmap returns false. It keeps the first
    // pixmap and size and leaves the flag unset.
    EXPECT_FALSE(buffer.Create(nullptr, 40, 40, true));
    EXPECT_EQ(buffer.GetPixmap(), first);
    EXPECT_EQ(buffer.Width(), 20u);
    EXPECT_EQ(buffer.Height(), 10u);
    EXPECT_FALSE(buffer.Flag());
}

TEST(ZStaticDataCacheTest, SameColourTwiceGivesOnePenAndOneBrush) {
    ASSERT_NE(guitest::Connect(), nullptr);
    const std::size_t pens = statdata.PenCount(), brushes = statdata.BrushCount();
    const int colour = statdata.palette[21];
    ZDrawPen* pen = statdata.FindPen(colour);
    ZDrawBrush* brush = statdata.FindBrush(colour);
    EXPECT_EQ(statdata.FindPen(colour), pen);
    EXPECT_EQ(statdata.FindBrush(colour), brush);
    // One lookup of each kind adds one entry, and the repeated lookups add none.
    EXPECT_EQ(statdata.PenCount(), pens + 1);
    EXPECT_EQ(statdata.BrushCount(), brushes + 1);
    EXPECT_EQ(brush->EffectiveColour(), colour);
}

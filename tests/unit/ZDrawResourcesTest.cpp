/*
 * Tests pieces of the drawing layer that need no display: brush colour choice, list ownership,
 * logic-index to X raster function mapping, XPM checks, the mask flag, pen width clamping and the
 * colour cache that shares pens and brushes.
 */
#include <gtest/gtest.h>

#include "gui/context/ZDrawBitmap.h"
#include "gui/context/ZDrawBitmapMask.h"
#include "gui/context/ZDrawBrush.h"
#include "gui/context/ZDrawCache.h"
#include "gui/context/ZDrawing.h"
#include "gui/context/ZDrawLists.h"
#include "gui/context/ZDrawPen.h"

using namespace drem::gui::context;

// Style -1 is solid and yields the given colour. Style 5 yields the second colour, which is 0 here
// because none was given.
TEST(ZDrawResourcesTest, BrushEffectiveColourIsTheSecondColourUnlessSolid) {
    ZDrawBrush solid(0xff0000, -1, nullptr);
    EXPECT_EQ(solid.EffectiveColour(), 0xff0000);
    ZDrawBrush styled(0xff0000, 5, nullptr);
    EXPECT_EQ(styled.EffectiveColour(), 0);
}

namespace {
int destroyed = 0;
struct Counted {
    ~Counted() { ++destroyed; }
};
}  // namespace

// Only the owned list deletes. Its two non-null elements give destroyed == 2, while the plain list
// holding one of them deletes nothing, or the count would be 3.
TEST(ZDrawResourcesTest, OwnedListDeletesElementsAndSkipsNullSlots) {
    destroyed = 0;
    {
        ZDrawListOwned<Counted> owned;
        owned.Add(new Counted);
        owned.Add(nullptr);
        owned.Add(new Counted);
        ZDrawList<Counted> plain;
        plain.Add(owned.Get(0));
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(ZDrawResourcesTest, LogicIndexMapsToTheXFunction) {
    // Indices 0 to 15 each map to one X function, and anything outside that range falls back to
    // GXcopy.
    const int table[][2] = {
        {0, GXclear},         {1, GXxor},    {2, GXinvert},        {3, GXorReverse}, {4, GXandReverse},
        {5, GXand},           {6, GXor},     {7, GXandInverted},   {8, GXnoop},      {9, GXnor},
        {10, GXequiv},        {11, GXcopyInverted}, {12, GXorInverted}, {13, GXnand}, {14, GXset},
        {15, GXcopy},         {-1, GXcopy},  {99, GXcopy},
    };
    for (const auto& row : table) EXPECT_EQ(ZDrawing::LogicFunction(row[0]), row[1]) << row[0];
}

// The header holds width, height, colour count and characters per pixel. Data is refused when a
// pixel row is short or missing, the header does not parse, the width is 0 or very large, or the
// array is null.
TEST(ZDrawResourcesTest, XpmCheckRefusesIncompleteData) {
    const char* good[] = {"2 2 2 1", "a c #000000", "b c #FFFFFF", "ab", "ba", nullptr};
    EXPECT_TRUE(ZDrawBitmap::CheckXpm(good));
    const char* shortRow[] = {"2 2 2 1", "a c #000000", "b c #FFFFFF", "ab", "b", nullptr};
    EXPECT_FALSE(ZDrawBitmap::CheckXpm(shortRow));
    const char* missingRow[] = {"2 2 2 1", "a c #000000", "b c #FFFFFF", "ab", nullptr};
    EXPECT_FALSE(ZDrawBitmap::CheckXpm(missingRow));
    const char* badHeader[] = {"two by two", nullptr};
    EXPECT_FALSE(ZDrawBitmap::CheckXpm(badHeader));
    const char* zeroSize[] = {"0 2 1 1", "a c #000000", "", "", nullptr};
    EXPECT_FALSE(ZDrawBitmap::CheckXpm(zeroSize));
    const char* hugeSize[] = {"100000 1 1 1", "a c #000000", nullptr};
    EXPECT_FALSE(ZDrawBitmap::CheckXpm(hugeSize));
    EXPECT_FALSE(ZDrawBitmap::CheckXpm(nullptr));
}

TEST(ZDrawResourcesTest, MaskUseFlagAndValue) {
    ZDrawBitmapMask mask;
    EXPECT_FALSE(mask.Use());
    mask.SetMask(nullptr, 7);
    EXPECT_FALSE(mask.Use());
    EXPECT_EQ(mask.Mask(), 7);
}

TEST(ZDrawResourcesTest, PenClampsNegativeWidth) {
    ZDrawPen pen(5, -3, true);
    EXPECT_EQ(pen.width, 0u);
    EXPECT_TRUE(pen.dashed);
    EXPECT_EQ(pen.colour, 5u);
}

// FindPen and FindBrush return one shared entry per colour, so two colours make two pens. New pens
// have width 1 and are not dashed, new brushes have style -1, and Release empties the cache.
TEST(ZDrawResourcesTest, CacheReturnsTheSameEntryForTheSameColour) {
    ZDrawCache cache;
    ZDrawPen* pen = cache.FindPen(0x123456);
    ZDrawBrush* brush = cache.FindBrush(0x123456);
    EXPECT_EQ(cache.FindPen(0x123456), pen);
    EXPECT_EQ(cache.FindBrush(0x123456), brush);
    EXPECT_NE(cache.FindPen(0x654321), pen);
    EXPECT_EQ(cache.PenCount(), 2u);
    EXPECT_EQ(cache.BrushCount(), 1u);
    EXPECT_EQ(pen->width, 1u);
    EXPECT_FALSE(pen->dashed);
    EXPECT_EQ(brush->style, -1);
    cache.Release();
    EXPECT_EQ(cache.PenCount(), 0u);
}

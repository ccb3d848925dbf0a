/*
 * Tests for ZTextBlock's static layout helpers. Split breaks text into lines, Place positions a
 * block inside an area by alignment bits, and Slice divides the block's rectangle into one strip
 * per line. Together they take text to per-line rectangles.
 */
#include <gtest/gtest.h>

#include "gui/context/ZTextBlock.h"

using drem::gui::Rect2;
using drem::gui::context::ZTextBlock;

// Line feed, tab and carriage return all separate tokens and empty tokens are dropped, so
// "\r\nx\n" yields only "x". HasLineFeed looks for '\n' alone, so a tab does not count.
TEST(ZTextBlockTest, SplitsAtLineFeedsTabsAndReturnsDroppingEmptyTokens) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {nullptr, {}},
        {"one", {"one"}},
        {"a\n\nb", {"a", "b"}},
        {"a\tb", {"a", "b"}},
        {"a\nb\tc", {"a", "b", "c"}},
        {"\r\nx\n", {"x"}},
    };
    for (const Case& k : cases) {
        const auto lines = ZTextBlock::Split(k.text);
        std::vector<std::string> got;
        for (const auto& l : lines) got.emplace_back(l.c_str());
        EXPECT_EQ(got, k.lines) << (k.text ? k.text : "(null)");
    }
    EXPECT_FALSE(ZTextBlock::HasLineFeed(nullptr));
    EXPECT_FALSE(ZTextBlock::HasLineFeed("a\tb"));
    EXPECT_TRUE(ZTextBlock::HasLineFeed("a\n"));
}

// Alignment 0 centres the block: (100 − 30) / 2 = 35 and (50 − 20) / 2 = 15. Bits 1, 4, 2 and 8
// push it left, right, top and bottom, and 3 is top-left. With 5, both left and right are set and
// right wins, as with 4.
TEST(ZTextBlockTest, PlacesTheBlockByAlignment) {
    struct Case {
        int alignment;
        Rect2 expected;
    };
    // A 30 × 20 block in a 100 × 50 area.
    const Case cases[] = {
        {0, Rect2(35, 15, 65, 35)},  {1, Rect2(0, 15, 30, 35)},  {4, Rect2(70, 15, 100, 35)},
        {2, Rect2(35, 0, 65, 20)},   {8, Rect2(35, 30, 65, 50)}, {12, Rect2(70, 30, 100, 50)},
        {3, Rect2(0, 0, 30, 20)},    {5, Rect2(70, 15, 100, 35)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ZTextBlock::Place(100, 50, 30, 20, k.alignment), k.expected) << k.alignment;
}

// A height of 11 among three lines gives 3 rows each, and the remainder of 2 goes to the last
// strip, from 16 to 21. Zero lines give no strips.
TEST(ZTextBlockTest, SlicesTheBlockHeightAmongTheLines) {
    const auto three = ZTextBlock::Slice(Rect2(5, 10, 25, 21), 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], Rect2(5, 10, 25, 13));
    EXPECT_EQ(three[1], Rect2(5, 13, 25, 16));
    EXPECT_EQ(three[2], Rect2(5, 16, 25, 21)) << "the last line runs to the block's bottom";
    EXPECT_EQ(ZTextBlock::Slice(Rect2(0, 0, 10, 10), 1)[0], Rect2(0, 0, 10, 10));
    EXPECT_TRUE(ZTextBlock::Slice(Rect2(0, 0, 10, 10), 0).empty());
}
